// The standard VGA BIOS character shapes, 256 glyphs in code page 437 order,
// one byte a pixel row, top row first, bit 7 leftmost.
#pragma once

#include <cstdint>

namespace dos {

extern const uint8_t kVgaFont8x8[2048];
extern const uint8_t kVgaFont8x16[4096];

}  // namespace dos
