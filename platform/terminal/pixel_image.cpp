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

void ScaleToCells(const Picture& p, int cell_w, int cell_h, PixelImage& out) {
  const PictureBox box = FitPicture(kColumns * cell_w, kRows * cell_h, p.aspect_w, p.aspect_h);
  out.width = std::max(1, box.w);
  out.height = std::max(1, box.h);
  out.column = NearestCell(box.x, cell_w, out.width, kColumns);
  out.row = NearestCell(box.y, cell_h, out.height, kRows);
  out.rgb = p.rgb;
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
