// Pictures of what the emulated VGA shows: the text screen drawn with the VGA
// 8 x 16 font in 9-dot cells (720 x 400), and the graphics frames (mode 13h
// 320 x 200, mode 12h 640 x 480, the tweaked 256 x 256 mode), all coloured
// through the DAC. The SDL window and the screen dumps both draw with these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/machine.h"

namespace dos {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row, top left first
};

constexpr int kTextCellWidth = 9;
constexpr int kTextCellHeight = 16;

// The screen in the machine's current mode. blink_visible is the phase of the
// blink signal: when false, blinking characters and the cursor are hidden.
Image RenderScreen(const Machine& m, bool blink_visible);

// The same into an image that is reused (its buffer is kept when the size
// stays), for hosts that draw every frame.
void RenderScreenInto(const Machine& m, bool blink_visible, Image& out);

// A DAC entry as 8-bit RGB: each 6-bit component v becomes (v << 2) | (v >> 4).
uint32_t DacRgb(const Rgb6& entry);

// The image as an 8-bit RGB PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, const Image& img);

}  // namespace dos
