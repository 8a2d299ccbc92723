// When the window needs a new frame.
//
// The window keeps a copy of what it last showed: the mode, the cells and the
// cursor or the graphics frame, the DAC and the palette registers. A frame is
// due when any of these differ in the machine (or its change counters moved,
// or the window itself needs redrawing), but never sooner than one retrace
// period after the last one. A text screen with a visible cursor or blinking
// characters also changes with the blink signal, 16 retraces on and 16 off.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/machine.h"
#include "platform/core/vga.h"

namespace dos::frames {

constexpr int64_t kBlinkHalfUs = 16 * kRetracePeriodUs;

bool BlinkVisible(int64_t now_us);

struct Shown {
  bool valid = false;
  int64_t at_us = 0;  // when it was drawn
  int mode = -1;
  std::array<uint8_t, kCells * 2> cells{};
  int cursor_x = -1, cursor_y = -1;
  uint16_t cursor_shape = 0;
  bool blink_visible = true;
  std::array<Rgb6, 256> dac{};
  std::array<uint8_t, 21> attrc{};
  std::vector<uint8_t> pixels;  // the frame or the planes, in graphics modes
  uint64_t text_version = 0, video_version = 0;
};

// Records the machine as drawn at at_us with that blink phase.
void Remember(Shown& shown, const Machine& m, bool blink_visible, int64_t at_us);

// Whether the machine, at the blink phase of the last frame, looks different.
bool Changed(const Shown& shown, const Machine& m);

// Whether the picture depends on the blink signal.
bool NeedsBlink(const Machine& m);

// The time of the next frame, m.now_us at the earliest, or kForever
// (host.h) while there is nothing new to show.
int64_t FrameDue(const Shown& shown, const Machine& m, bool window_dirty);

}  // namespace dos::frames
