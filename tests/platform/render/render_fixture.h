// A machine in text mode 3 with the BIOS text palette, for the renderer tests.
#pragma once

#include <memory>

#include "platform/core/machine.h"
#include "platform/render/render.h"

namespace render_test {

// The 64 EGA colours that mode 3 loads into DAC 0..63.
inline void LoadTextPalette(dos::Machine& m) {
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int hi, int lo) {
      return static_cast<uint8_t>(((i >> hi) & 1) * 0x2A + ((i >> lo) & 1) * 0x15);
    };
    m.dac[i] = {level(2, 5), level(1, 4), level(0, 3)};
  }
}

inline std::unique_ptr<dos::Machine> TextMachine() {
  auto m = std::make_unique<dos::Machine>();
  m->mode = dos::kModeText;
  for (int i = 0; i < dos::kCells; ++i) {
    m->cells[2 * i] = ' ';
    m->cells[2 * i + 1] = 0x07;
  }
  m->cursor_shape = 0x2000;
  LoadTextPalette(*m);
  return m;
}

inline void PutCell(dos::Machine& m, int col, int row, uint8_t ch, uint8_t attr) {
  m.cells[2 * (row * dos::kColumns + col)] = ch;
  m.cells[2 * (row * dos::kColumns + col) + 1] = attr;
}

inline uint32_t Pixel(const dos::Image& img, int x, int y) {
  return img.pixels[static_cast<size_t>(y) * img.width + x];
}

// Pixel (x, y) of the text cell at (col, row), 0-based.
inline uint32_t CellPixel(const dos::Image& img, int col, int row, int x, int y) {
  return Pixel(img, col * dos::kTextCellWidth + x, row * dos::kTextCellHeight + y);
}

// The standard text colours at their BIOS palette values, as 8-bit RGB.
constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kRed = 0xAA0000, kBrown = 0xAA5500,
                   kLightGrey = 0xAAAAAA, kLightRed = 0xFF5555, kYellow = 0xFFFF55,
                   kWhite = 0xFFFFFF;

}  // namespace render_test
