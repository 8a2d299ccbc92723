// The door's telnet protocol on any bytes from a caller: received at once or
// a byte at a time, the same bytes come out as typed and the same answers go
// back; and whatever the door sends reaches the wire with each byte 255
// doubled and nothing else changed.
#include <string>
#include <string_view>

#include "platform/door/telnet_protocol.h"
#include "tests/fuzz/fuzz_support.h"

using fuzzing::Check;

// The first byte: bit 0 raw input (a file transfer); the rest is what the
// caller sends, and then the same bytes as the door's output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool raw = data[0] & 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  dos::door::TelnetProtocol whole, single;
  std::string whole_wire, single_wire;
  for (dos::door::TelnetProtocol* link : {&whole, &single}) {
    link->SetRawInput(raw);
    link->Start();
  }
  whole_wire = whole.TakeWire();
  single_wire = single.TakeWire();
  Check(whole_wire == single_wire, "the same offers");

  whole.Receive(bytes);
  std::string whole_typed = whole.TakeTyped();
  whole_wire = whole.TakeWire();
  std::string single_typed;
  single_wire.clear();
  for (char c : bytes) {
    single.Receive(std::string_view(&c, 1));
    single_typed += single.TakeTyped();
    single_wire += single.TakeWire();
  }
  Check(whole.Failed() == single.Failed(), "the same failure at once and byte by byte");
  if (!whole.Failed()) {
    Check(whole_typed == single_typed, "the same typed bytes at once and byte by byte");
    Check(whole_wire == single_wire, "the same answers at once and byte by byte");
  }

  whole.Send(bytes);
  std::string doubled;
  for (char c : bytes) {
    doubled += c;
    if (static_cast<uint8_t>(c) == 255) doubled += c;
  }
  Check(whole.TakeWire() == doubled, "the door's bytes with 255 doubled");
  return 0;
}
