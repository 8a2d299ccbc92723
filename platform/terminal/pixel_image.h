// A graphics picture as the pixel path sends it: scaled with the shape a VGA
// monitor gives it (4:3; the 256 x 256 mode square) to the largest size
// that fits the 80 x 25 text area in the terminal's pixels, centred to the
// nearest cell, each pixel the picture's pixel it falls on (no smoothing, as
// the window shows it).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/picture.h"

namespace dos {

struct PixelImage {
  int column = 0, row = 0;          // the cell of its top left corner (0-based)
  int width = 0, height = 0;        // pixels
  std::vector<uint8_t> entries;     // DAC entries, row by row
  std::array<uint32_t, 256> rgb{};  // the DAC, 0xRRGGBB
};

// `picture` is a graphics mode's; cells of cell_w x cell_h pixels.
void ScaleToCells(const Picture& picture, int cell_w, int cell_h, PixelImage& out);

}  // namespace dos
