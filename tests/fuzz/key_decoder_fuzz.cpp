// The terminal key decoder on any bytes, in each of its modes (line input,
// eight-bit input, both, neither): all bytes fed at once and the same bytes
// fed one at a time (taking out what is complete after each) give the same
// events.
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string Describe(const dos::KeyEvent& ev) {
  return std::to_string(ev.kind) + ":" + std::to_string(static_cast<int>(ev.key)) + ":" +
         std::to_string(ev.mods) + ":" + std::to_string(ev.ch) + ":" +
         std::to_string(ev.from_sequence) + " ";
}

void Drain(dos::KeyDecoder& d, bool timeout, std::string& events) {
  dos::KeyEvent ev;
  while (d.Next(ev, timeout)) events += Describe(ev);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int mode = 0; mode < 4; ++mode) {
    dos::KeyDecoder whole, single;
    for (dos::KeyDecoder* d : {&whole, &single}) {
      d->SetLineInput(mode & 1);
      d->SetEightBitInput(mode & 2);
    }
    std::string at_once, one_by_one;
    whole.Feed(bytes);
    Drain(whole, false, at_once);
    Drain(whole, true, at_once);
    for (char c : bytes) {
      single.Feed(std::string_view(&c, 1));
      Drain(single, false, one_by_one);
    }
    Drain(single, true, one_by_one);
    fuzzing::Check(at_once == one_by_one, "the same keys at once and byte by byte");
    fuzzing::Check(!whole.Partial() && !single.Partial(), "nothing left after the timeout");
  }
  return 0;
}
