// The graphics frames, coloured through the DAC.
//
// Mode 13h: 320 x 200, one byte a pixel at y * 320 + x (chained planes seen as
// one linear window). The tweaked mode: 256 x 256 the same way at y * 256 + x.
// Mode 12h: 640 x 480 in sixteen colours over four bit planes of 80 bytes a
// row; pixel x sits in byte x / 8 at bit 7 - x % 8 of each plane, plane p gives
// bit p of the colour, and the colour picks an attribute controller palette
// register whose six bits are the DAC entry.
#include "platform/render/render_graphics.h"

namespace dos {

namespace {

void Resize(Image& img, int width, int height) {
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<size_t>(width) * height);
}

void DacTable(const Machine& m, uint32_t (&rgb)[256]) {
  for (int i = 0; i < 256; ++i) rgb[i] = DacRgb(m.dac[i]);
}

void RenderChunky(const Machine& m, int width, int height, Image& out) {
  uint32_t rgb[256];
  DacTable(m, rgb);
  Resize(out, width, height);
  size_t n = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < n; ++i) out.pixels[i] = rgb[m.frame[i]];
}

void RenderPlanar(const Machine& m, Image& out) {
  constexpr int kWidth = 640, kHeight = 480, kRowBytes = kWidth / 8;
  uint32_t rgb[256];
  DacTable(m, rgb);
  uint32_t colour[16];
  for (int c = 0; c < 16; ++c) colour[c] = rgb[m.attrc[c] & 0x3F];
  Resize(out, kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int xb = 0; xb < kRowBytes; ++xb) {
      int at = y * kRowBytes + xb;
      uint8_t p0 = m.planes[0][at], p1 = m.planes[1][at];
      uint8_t p2 = m.planes[2][at], p3 = m.planes[3][at];
      uint32_t* dst = &out.pixels[static_cast<size_t>(y) * kWidth + xb * 8];
      for (int bit = 0; bit < 8; ++bit) {
        int s = 7 - bit;
        int c = ((p0 >> s) & 1) | (((p1 >> s) & 1) << 1) | (((p2 >> s) & 1) << 2) |
                (((p3 >> s) & 1) << 3);
        dst[bit] = colour[c];
      }
    }
  }
}

}  // namespace

void RenderGraphicsInto(const Machine& m, Image& out) {
  switch (m.mode) {
    case kMode13h: RenderChunky(m, 320, 200, out); break;
    case kModeTweaked: RenderChunky(m, 256, 256, out); break;
    case kMode12h: RenderPlanar(m, out); break;
    default: break;
  }
}

}  // namespace dos
