#include "platform/terminal/pixel_image.h"

#include <algorithm>

#include "platform/core/machine.h"

namespace dos {

namespace {

// The cell nearest to the pixel offset, with the image still inside `cells`.
int NearestCell(int offset, int cell, int size, int cells) {
  int at = (offset + cell / 2) / cell;
  while (at > 0 && at * cell + size > cells * cell) --at;
  return at;
}

}  // namespace

void PlaceInCells(const Picture& p, int cell_w, int cell_h, int rows, PixelScale scale,
                  PixelImage& out) {
  const PictureBox box = FitPicture(kColumns * cell_w, rows * cell_h, p.aspect_w, p.aspect_h);
  const int box_w = std::max(1, box.w), box_h = std::max(1, box.h);
  const bool cells = scale == PixelScale::kToCells;
  out.columns = std::clamp((box_w + cell_w / 2) / cell_w, 1, kColumns);
  out.rows = std::clamp((box_h + cell_h / 2) / cell_h, 1, rows);
  out.column = NearestCell(box.x, cell_w, cells ? box_w : out.columns * cell_w, kColumns);
  out.row = NearestCell(box.y, cell_h, cells ? box_h : out.rows * cell_h, rows);
  out.rgb = p.rgb;
  if (scale == PixelScale::kOwn) {
    out.width = p.width;
    out.height = p.height;
    out.entries = p.pixels;
    return;
  }
  out.width = cells ? box_w : p.width;
  out.height = cells ? box_h : out.rows * cell_h;
  out.entries.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  std::vector<int> from_x(static_cast<size_t>(out.width));
  for (int x = 0; x < out.width; ++x) from_x[static_cast<size_t>(x)] = x * p.width / out.width;
  uint8_t* dst = out.entries.data();
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* src = &p.pixels[static_cast<size_t>(y * p.height / out.height * p.width)];
    for (int x = 0; x < out.width; ++x) *dst++ = src[from_x[static_cast<size_t>(x)]];
  }
}

}  // namespace dos
