// A graphics picture as the pixel path sends it: placed with the shape a VGA
// monitor gives it (4:3; the 256 x 256 mode square) as large as fits the
// 80 x 25 text area (or its top rows) in the terminal's pixels, centred to
// the nearest cell.
// Scaled, each pixel is the picture's pixel it falls on (no smoothing, as
// the window shows it); a terminal that scales images itself gets the
// picture at its own size with the cells it is to cover, or at its own
// width and the cells' height, so that each cell row holds whole rows of the
// image (the square mode's 256 rows fall on no cell row of 25 but the last).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/picture.h"

namespace dos {

struct PixelImage {
  int column = 0, row = 0;          // the cell of its top left corner (0-based)
  int columns = 0, rows = 0;        // the cells it covers
  int width = 0, height = 0;        // pixels
  std::vector<uint8_t> entries;     // DAC entries, row by row
  std::array<uint32_t, 256> rgb{};  // the DAC, 0xRRGGBB
};

enum class PixelScale {
  kOwn,       // the picture's own size
  kToCells,   // the terminal's pixels
  kCellRows,  // the picture's own width, the cells' pixels high
};

// `picture` is a graphics mode's; cells of cell_w x cell_h pixels, of which
// the image may cover `rows` from the top.
void PlaceInCells(const Picture& picture, int cell_w, int cell_h, int rows, PixelScale scale,
                  PixelImage& out);

}  // namespace dos
