#include "platform/door/telnet_protocol.h"

#include <libtelnet.h>

namespace dos::door {

namespace {

// What the door does (WILL) and lets the caller do (DO), as libtelnet's table.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

TelnetProtocol::TelnetProtocol() {
  telnet_ = telnet_init(kOptions, &TelnetProtocol::OnEvent, 0, this);
}

TelnetProtocol::~TelnetProtocol() {
  if (telnet_) telnet_free(telnet_);
}

void TelnetProtocol::Start() {
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
}

void TelnetProtocol::Receive(std::string_view bytes) {
  if (!failed_) telnet_recv(telnet_, bytes.data(), bytes.size());
}

void TelnetProtocol::Send(std::string_view data) { telnet_send(telnet_, data.data(), data.size()); }

std::string TelnetProtocol::TakeTyped() {
  std::string out;
  out.swap(typed_);
  return out;
}

std::string TelnetProtocol::TakeWire() {
  std::string out;
  out.swap(wire_);
  return out;
}

void TelnetProtocol::Typed(const char* bytes, size_t size) {
  if (raw_input_) {
    typed_.append(bytes, size);
    return;
  }
  for (size_t i = 0; i < size; ++i) {
    char c = bytes[i];
    if (after_cr_ && (c == '\0' || c == '\n')) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = c == '\r';
    typed_ += c;
  }
}

void TelnetProtocol::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto* link = static_cast<TelnetProtocol*>(self);
  switch (event->type) {
    case TELNET_EV_DATA: link->Typed(event->data.buffer, event->data.size); break;
    case TELNET_EV_SEND: link->wire_.append(event->data.buffer, event->data.size); break;
    case TELNET_EV_ERROR: link->failed_ = true; break;
    default: break;  // negotiations are answered by the option table; the rest is ignored
  }
}

}  // namespace dos::door
