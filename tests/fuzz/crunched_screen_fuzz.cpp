// The crunched-screen decoder on any stream: it writes text cells only, never
// past the 2000 cells of the screen (the machine's fields that follow them,
// the cursor and the attribute, stay as they were), and it moves no cursor.
#include <algorithm>
#include <array>

#include "glixmag/graphics/crunched_screen.h"
#include "platform/core/machine.h"
#include "tests/fuzz/fuzz_support.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::RunProgram([&] {
    dos::Machine& m = dos::M();
    m.cursor_x = 17;
    m.cursor_y = 9;
    m.attr = 0x1E;
    const uint16_t shape = m.cursor_shape;
    const auto frame = m.frame;
    glix::DrawCrunchedScreen(data, static_cast<uint16_t>(std::min<size_t>(size, 65535)));
    Check(m.cursor_x == 17 && m.cursor_y == 9, "the cursor stays");
    Check(m.attr == 0x1E && m.cursor_shape == shape, "the attribute and cursor shape stay");
    Check(m.mode == dos::kModeText && m.frame == frame, "nothing but the text cells");
  });
  return 0;
}
