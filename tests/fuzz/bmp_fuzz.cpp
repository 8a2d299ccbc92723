// The splash picture loader on any file: a file shorter than a picture is
// run-time error 100, a longer one gives its 64000 pixels bottom row first
// into the frame (exactly 64000 bytes, so that AddressSanitizer sees a write
// beyond), and every DAC entry is a six-bit value.
#include <cstring>
#include <vector>

#include "glixmag/graphics/splash.h"
#include "platform/core/machine.h"
#include "tests/fuzz/fuzz_support.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzzing::PutFile("gmag06-1.dat", data, size);
  std::vector<uint8_t> frame(64000);
  int code = fuzzing::RunProgram([&] {
    glix::LoadBmpToFrame(path, frame.data());
    for (const auto& entry : dos::M().dac)
      Check(entry.r < 64 && entry.g < 64 && entry.b < 64, "six-bit DAC entries");
  });
  const size_t whole = 54 + 1024 + 64000;
  Check(code == (size >= whole ? 0 : 100), "a short file is error 100");
  if (code == 0) {
    const uint8_t* pixels = data + 54 + 1024;
    Check(std::memcmp(frame.data(), pixels + 199 * 320, 320) == 0, "the top row comes last");
    Check(std::memcmp(frame.data() + 199 * 320, pixels, 320) == 0, "the bottom row comes first");
  }
  return 0;
}
