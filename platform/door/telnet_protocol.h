// The telnet protocol between the door and a caller's terminal program, over
// a socket the BBS handed over (libtelnet does the protocol).
//
// The door offers to echo and to suppress go-ahead, and asks for binary
// transmission both ways, so code page 437 bytes pass unchanged; every other
// option the caller asks for is refused. Bytes of 255 in the door's output are
// sent doubled (IAC IAC). Of what the caller sends, commands, negotiations and
// sub-negotiations are taken out, and the line end of a telnet terminal (CR
// NUL or CR LF) becomes one CR, so only typed bytes reach the key decoder.
#pragma once

#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace dos::door {

class TelnetProtocol {
 public:
  TelnetProtocol();
  ~TelnetProtocol();
  TelnetProtocol(const TelnetProtocol&) = delete;
  TelnetProtocol& operator=(const TelnetProtocol&) = delete;

  // The door's offers, sent once at the start.
  void Start();
  // Bytes from the socket.
  void Receive(std::string_view bytes);
  // The door's output for the caller.
  void Send(std::string_view data);

  // What the caller typed since the last call.
  std::string TakeTyped();
  // What has to go out on the socket since the last call.
  std::string TakeWire();
  // Typed bytes as they come, line ends too (during a file transfer).
  void SetRawInput(bool raw) { raw_input_ = raw; }
  // The caller's side broke the protocol beyond repair.
  bool Failed() const { return failed_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void Typed(const char* bytes, size_t size);

  telnet_t* telnet_ = nullptr;
  std::string typed_, wire_;
  bool after_cr_ = false;
  bool raw_input_ = false;
  bool failed_ = false;
};

}  // namespace dos::door
