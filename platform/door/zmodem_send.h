// A file sent to the caller with ZMODEM, by Debian's lrzsz (`sz`): the
// caller's BBS terminal program sees the transfer start and receives the
// file by itself. sz's bytes go out through the caller's link (so on a telnet
// socket every 255 is doubled), and what the caller's program answers comes
// back through it to sz.
//
// A terminal without ZMODEM never answers the transfer's start: when no
// receiver has answered within the receiver wait, sz is stopped and the
// caller's side is told to cancel. A signal that asks the program to end, a
// hang-up and the time given stop the transfer the same way, at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/door/caller_connection.h"

namespace dos::door {

enum class ZmodemResult {
  kReceived,    // sz reports the file received
  kNoReceiver,  // nothing on the caller's side answered the transfer's start
  kBroken,      // the transfer began and did not complete
  kStopped,     // an end signal, the caller's hang-up or the time given
};

constexpr int64_t kReceiverWaitUs = 6000000;

// Sends the file at host path `path`; gives up at `give_up_us` (MonotonicUs).
ZmodemResult ZmodemSend(CallerConnection& link, const std::string& path, int64_t give_up_us,
                        int64_t receiver_wait_us = kReceiverWaitUs);

}  // namespace dos::door
