// The caller's connection, as the BBS hands it to the door: the door's own
// standard input and output (most BBS packages on Linux run doors so), a
// socket it inherited (DOOR32.SYS type 2), or a TCP connection the door makes
// to a local port the BBS offers. Over a socket the bytes go through the
// telnet layer; on standard input and output they pass as they are.
//
// Nothing blocks: reads take what has arrived, writes keep what the link
// cannot take yet until it drains, so the program's clock never waits on a
// slow caller. A closed connection is a hang-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/door/drop_file.h"
#include "platform/door/telnet_protocol.h"
#include "platform/terminal/paced_writer.h"

namespace dos::door {

class CallerConnection {
 public:
  ~CallerConnection();
  CallerConnection(const CallerConnection&) = delete;
  CallerConnection& operator=(const CallerConnection&) = delete;

  // The connection the drop file names; connect_port > 0 connects to that port on
  // this machine instead. Null, with `error` saying why, when it cannot be had.
  static std::unique_ptr<CallerConnection> Open(const DropFile& drop, int connect_port,
                                                std::string& error);
  // A connection over descriptors already open (tests); `telnet` for a socket.
  static std::unique_ptr<CallerConnection> Over(int in_fd, int out_fd, bool telnet);

  int InFd() const { return in_fd_; }
  // What the caller typed since the last call; false once the caller hung up.
  bool Read(std::string& typed);
  // Queues bytes for the caller and sends what the link takes now.
  void Write(std::string_view bytes) { writer_.Write(bytes); }
  // Sends what is queued; false once the caller hung up.
  bool Flush() {
    writer_.Flush();
    return !HungUp();
  }
  // Bytes queued and not yet taken by the link.
  size_t Pending() const { return writer_.PendingBytes(); }
  bool HungUp() const { return hung_up_ || writer_.Gone(); }
  // The queue of what goes to the caller, telnet-encoded on its way in.
  PacedWriter& Writer() { return writer_; }
  bool Telnet() const { return telnet_ != nullptr; }
  // What the caller sends passes unchanged, line ends too (a file transfer).
  void SetRawInput(bool raw) {
    if (telnet_) telnet_->SetRawInput(raw);
  }

 private:
  CallerConnection(int in_fd, int out_fd, bool telnet, bool owns);

  int in_fd_, out_fd_;
  bool owns_;
  std::unique_ptr<TelnetProtocol> telnet_;
  PacedWriter writer_;
  bool hung_up_ = false;
};

}  // namespace dos::door
