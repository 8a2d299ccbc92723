// Reads back the image a pixel frame holds: a sixel image by libsixel's
// decoder, a kitty image from its chunks (base64, then zlib).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos::testing::pixels {

struct DecodedImage {
  int width = 0, height = 0;
  int colours = 0;            // sixel: the registers the image set
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

// The first image in `bytes`; width 0 when there is none.
DecodedImage ReadImage(const std::string& bytes);

// An image and the cell (1-based) the cursor was moved to just before it.
struct PlacedImage {
  int row = 0, column = 0;
  DecodedImage image;
};
// Every image in `bytes`, in order.
std::vector<PlacedImage> ReadImages(const std::string& bytes);

}  // namespace dos::testing::pixels
