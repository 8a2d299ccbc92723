#include "platform/terminal/screen_view.h"

#include <algorithm>

namespace dos {

namespace {

constexpr uint8_t kHalfBlockUpper = 0xDF;  // ▀

bool IsBlank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// Attribute controller mode control (index 10h) bit 3: bit 7 of a text
// attribute blinks. An adapter that was never programmed counts as the
// BIOS's default (blink on).
bool BlinkEnabled(const Machine& m) {
  uint8_t mode_control = m.attrc[0x10];
  return mode_control == 0 || (mode_control & 0x08) != 0;
}

void ComposeText(const Machine& m, TermView& view) {
  uint32_t colour[16];
  for (int c = 0; c < 16; ++c) colour[c] = DacColour24(m.dac[TextColourDacIndex(c)]);
  const bool blink_enabled = BlinkEnabled(m);
  for (int i = 0; i < kCells; ++i) {
    uint8_t ch = m.cells[2 * i];
    uint8_t a = m.cells[2 * i + 1];
    TermCell& cell = view.cells[i];
    cell.ch = ch;
    cell.bg = colour[blink_enabled ? (a >> 4) & 7 : a >> 4];
    cell.blink = blink_enabled && (a & 0x80) && !IsBlank(ch);
    cell.fg = IsBlank(ch) ? kAnyColour : colour[a & 15];
  }
  // Cursor start register bit 5 turns the cursor off.
  uint16_t shape = m.cursor_shape;
  view.cursor_visible = (shape & 0x2000) == 0;
  view.cursor_block = ((shape >> 8) & 0x1F) <= 2;
  view.cursor_x = std::clamp(m.cursor_x, 0, kColumns - 1);
  view.cursor_y = std::clamp(m.cursor_y, 0, kRows - 1);
}

// Colour index of a pixel of mode 12h: one bit from each of the four planes.
uint8_t Pixel12h(const Machine& m, int x, int y) {
  int offset = y * 80 + x / 8;
  int bit = 7 - (x & 7);
  uint8_t c = 0;
  for (int p = 0; p < 4; ++p) c |= static_cast<uint8_t>(((m.planes[p][offset] >> bit) & 1) << p);
  return c;
}

struct Picture {
  int width, height;
  uint8_t (*pixel)(const Machine& m, int x, int y);  // colour index
  bool planar;  // 16 colours through the attribute controller's palette
};

uint8_t Pixel13h(const Machine& m, int x, int y) { return m.frame[y * 320 + x]; }
uint8_t PixelTweaked(const Machine& m, int x, int y) { return m.frame[y * 256 + x]; }

// The RGB of each colour index. In the 16-colour modes the attribute
// controller's palette registers pick the DAC entry; an unprogrammed
// controller counts as the BIOS's default palette.
void PictureColours(const Machine& m, bool planar, uint32_t* rgb) {
  if (!planar) {
    for (int i = 0; i < 256; ++i) rgb[i] = DacColour24(m.dac[i]);
    return;
  }
  bool programmed = false;
  for (int i = 0; i < 16; ++i) programmed |= m.attrc[i] != 0;
  for (int c = 0; c < 16; ++c)
    rgb[c] = DacColour24(m.dac[programmed ? m.attrc[c] & 0x3F : TextColourDacIndex(c)]);
}

// Average colour of the box [x0, x1) x [y0, y1), from at most 4 x 4 samples.
uint32_t BoxColour(const Machine& m, const Picture& pic, const uint32_t* rgb, int x0, int x1,
                   int y0, int y1) {
  int sx = std::max(1, (x1 - x0) / 4), sy = std::max(1, (y1 - y0) / 4);
  uint32_t r = 0, g = 0, b = 0, n = 0;
  for (int y = y0; y < y1; y += sy)
    for (int x = x0; x < x1; x += sx) {
      uint32_t c = rgb[pic.pixel(m, x, y)];
      r += c >> 16, g += (c >> 8) & 0xFF, b += c & 0xFF, ++n;
    }
  return ((r / n) << 16) | ((g / n) << 8) | (b / n);
}

void ComposeGraphics(const Machine& m, const Picture& pic, TermView& view) {
  uint32_t rgb[256];
  PictureColours(m, pic.planar, rgb);
  for (int row = 0; row < kRows; ++row) {
    int y0 = row * 2 * pic.height / (2 * kRows);
    int ym = (row * 2 + 1) * pic.height / (2 * kRows);
    int y1 = (row * 2 + 2) * pic.height / (2 * kRows);
    for (int col = 0; col < kColumns; ++col) {
      int x0 = col * pic.width / kColumns, x1 = (col + 1) * pic.width / kColumns;
      TermCell& cell = view.cells[row * kColumns + col];
      cell.ch = kHalfBlockUpper;
      cell.blink = false;
      cell.fg = BoxColour(m, pic, rgb, x0, x1, y0, ym);
      cell.bg = BoxColour(m, pic, rgb, x0, x1, ym, y1);
    }
  }
  view.cursor_visible = false;
}

}  // namespace

uint32_t DacColour24(const Rgb6& c) {
  auto eight = [](uint8_t v) -> uint32_t {
    v &= 63;
    return static_cast<uint32_t>((v << 2) | (v >> 4));
  };
  return (eight(c.r) << 16) | (eight(c.g) << 8) | eight(c.b);
}

void ComposeView(const Machine& m, TermView& view) {
  switch (m.mode) {
    case kMode13h: ComposeGraphics(m, {320, 200, Pixel13h, false}, view); break;
    case kModeTweaked: ComposeGraphics(m, {256, 256, PixelTweaked, false}, view); break;
    case kMode12h: ComposeGraphics(m, {640, 480, Pixel12h, true}, view); break;
    default: ComposeText(m, view); break;
  }
}

int LastUsedRow(const TermView& view) {
  for (int row = kRows - 1; row >= 0; --row)
    for (int col = 0; col < kColumns; ++col) {
      const TermCell& c = view.cells[row * kColumns + col];
      if (!IsBlank(c.ch) || c.bg != 0) return row;
    }
  return -1;
}

}  // namespace dos
