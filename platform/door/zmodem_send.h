// A file sent to the caller with ZMODEM, by Debian's lrzsz (`sz`): the
// caller's BBS terminal program sees the transfer start and receives the
// file by itself. sz's bytes go out through the caller's connection (so on a telnet
// socket every 255 is doubled), and what the caller's program answers comes
// back through it to sz.
#pragma once

#include <string>

#include "platform/door/caller_connection.h"

namespace dos::door {

// True when sz reports the file received. Gives up after timeout_s seconds,
// or when the caller hangs up.
bool ZmodemSend(CallerConnection& link, const std::string& path, int timeout_s);

}  // namespace dos::door
