#include "platform/render/picture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace dos {

namespace {

// The DAC entry of colour c (0..15) through the attribute controller: its
// palette register's six bits, and bits 6-7 (and with mode control bit 7
// also bits 4-5) from the colour select register.
uint8_t PaletteEntry(const Machine& m, int c) {
  uint8_t entry = m.attrc[static_cast<size_t>(c & 15)] & 0x3F;
  uint8_t select = m.attrc[0x14];
  entry = static_cast<uint8_t>(entry | ((select & 0x0C) << 4));
  if (m.attrc[0x10] & 0x80) entry = static_cast<uint8_t>((entry & 0xCF) | ((select & 0x03) << 4));
  return entry;
}

bool IsBlank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// Cursor scan lines within a 16-line cell; false when no cursor shows. Shapes
// given for the 8-line cell of the colour adapter (both lines 0..7, as 0607h)
// are stretched to 16 lines, as the VGA BIOS does for them.
bool CursorLines(uint16_t shape, int& first, int& last) {
  if (shape & 0x2000) return false;
  first = (shape >> 8) & 0x1F;
  last = shape & 0x1F;
  if (first > last) return false;
  if (last < 8) {
    first = first * 2;
    last = last * 2 + 1;
  }
  if (first >= 16) return false;
  last = std::min(last, 15);
  return true;
}

void ComposeText(const Machine& m, Picture& out) {
  const std::array<uint8_t, 16>& entry = out.colour_entries;
  const bool blink_enabled = m.attrc[0x10] & 0x08;
  for (size_t i = 0; i < kCells; ++i) {
    uint8_t ch = m.cells[2 * i];
    uint8_t a = m.cells[2 * i + 1];
    PictureCell& cell = out.cells[i];
    cell.ch = ch;
    cell.fg = entry[a & 15];
    cell.bg = entry[blink_enabled ? (a >> 4) & 7 : a >> 4];
    cell.blink = blink_enabled && (a & 0x80) && !IsBlank(ch);
  }
  out.cursor_visible = CursorLines(m.cursor_shape, out.cursor_first, out.cursor_last) &&
                       m.cursor_x >= 0 && m.cursor_x < kColumns && m.cursor_y >= 0 &&
                       m.cursor_y < kRows;
  out.cursor_x = out.cursor_visible ? m.cursor_x : 0;
  out.cursor_y = out.cursor_visible ? m.cursor_y : 0;
  if (!out.cursor_visible) out.cursor_first = out.cursor_last = 0;
}

uint64_t NewPixelsId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void ComposeChunky(const Machine& m, int width, int height, Picture& out) {
  out.width = width;
  out.height = height;
  out.pixels.assign(m.frame.begin(), m.frame.begin() + width * height);
}

void ComposePlanar(const Machine& m, Picture& out) {
  constexpr int kWidth = 640, kHeight = 480, kRowBytes = kWidth / 8;
  const std::array<uint8_t, 16>& entry = out.colour_entries;
  out.width = kWidth;
  out.height = kHeight;
  out.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
  for (int at = 0; at < kHeight * kRowBytes; ++at) {
    const size_t byte = static_cast<size_t>(at);
    uint8_t p0 = m.planes[0][byte], p1 = m.planes[1][byte];
    uint8_t p2 = m.planes[2][byte], p3 = m.planes[3][byte];
    uint8_t* dst = &out.pixels[byte * 8];
    for (int bit = 0; bit < 8; ++bit) {
      int s = 7 - bit;
      int c = ((p0 >> s) & 1) | (((p1 >> s) & 1) << 1) | (((p2 >> s) & 1) << 2) |
              (((p3 >> s) & 1) << 3);
      dst[bit] = entry[c];
    }
  }
}

}  // namespace

uint32_t DacRgb(const Rgb6& e) {
  auto up = [](uint8_t v) -> uint32_t {
    v &= 63;
    return static_cast<uint32_t>((v << 2) | (v >> 4));
  };
  return (up(e.r) << 16) | (up(e.g) << 8) | up(e.b);
}

bool Picture::Blinks() const {
  if (!text) return false;
  if (cursor_visible) return true;
  return std::any_of(cells.begin(), cells.end(), [](const PictureCell& c) { return c.blink; });
}

void ComposePalette(const Machine& m, Picture& out) {
  for (size_t i = 0; i < 256; ++i) out.rgb[i] = DacRgb(m.dac[i]);
  for (int c = 0; c < 16; ++c) out.colour_entries[static_cast<size_t>(c)] = PaletteEntry(m, c);
}

void ComposePicture(const Machine& m, Picture& out) {
  ComposePalette(m, out);
  out.text = !IsGraphicsMode(m.mode);
  out.aspect_w = 4, out.aspect_h = 3;
  if (out.text) {
    ComposeText(m, out);
    out.width = out.height = 0;
    out.pixels.clear();
    out.pixels_id.value = 0;
    return;
  }
  out.pixels_id.value = NewPixelsId();
  out.cells = {};
  out.cursor_visible = false;
  out.cursor_x = out.cursor_y = out.cursor_first = out.cursor_last = 0;
  switch (m.mode) {
    case kMode13h: ComposeChunky(m, 320, 200, out); break;
    case kModeTweaked:
      ComposeChunky(m, 256, 256, out);
      out.aspect_w = out.aspect_h = 1;
      break;
    default: ComposePlanar(m, out); break;
  }
}

bool IsGraphicsMode(int mode) {
  return mode == kMode13h || mode == kMode12h || mode == kModeTweaked;
}

PictureBox FitPicture(int area_w, int area_h, int aspect_w, int aspect_h) {
  PictureBox box{0, 0, area_w, area_h};
  const int64_t aw = aspect_w, ah = aspect_h;
  if (area_w * ah > area_h * aw) {
    box.w = static_cast<int>(area_h * aw / ah);
  } else {
    box.h = static_cast<int>(area_w * ah / aw);
  }
  box.x = (area_w - box.w) / 2;
  box.y = (area_h - box.h) / 2;
  return box;
}

namespace {

// The bytes of video memory the mode's picture is read from.
std::pair<const uint8_t*, size_t> PixelBytes(const Machine& m) {
  switch (m.mode) {
    case kMode13h:
    case kModeTweaked: return {m.frame.data(), m.frame.size()};
    case kMode12h: return {m.planes[0].data(), sizeof m.planes};
    default: return {nullptr, 0};
  }
}

}  // namespace

PictureSource::Change PictureSource::Compare(const Machine& m) const {
  if (!kept_ || m.mode != mode_ || m.attrc != attrc_) return Change::kMore;
  auto [pixels, size] = PixelBytes(m);
  if (pixels) {
    if (size != pixels_.size() || std::memcmp(pixels, pixels_.data(), size) != 0)
      return Change::kMore;
  } else if (m.cells != cells_ || m.cursor_x != cursor_x_ || m.cursor_y != cursor_y_ ||
             m.cursor_shape != cursor_shape_) {
    return Change::kMore;
  }
  return std::memcmp(m.dac.data(), dac_.data(), sizeof dac_) == 0 ? Change::kNone
                                                                  : Change::kPalette;
}

void PictureSource::Keep(const Machine& m) {
  kept_ = true;
  mode_ = m.mode;
  dac_ = m.dac;
  attrc_ = m.attrc;
  cells_ = m.cells;
  cursor_x_ = m.cursor_x;
  cursor_y_ = m.cursor_y;
  cursor_shape_ = m.cursor_shape;
  auto [pixels, size] = PixelBytes(m);
  pixels_.assign(pixels, pixels + size);
}

bool BlinkVisible(int64_t now_us) { return (now_us / kBlinkHalfUs) % 2 == 0; }

int64_t FrameSchedule::Due(int64_t now_us, bool blinks) const {
  if (!valid_) return now_us;
  const int64_t next_slot = (last_us_ / kRetracePeriodUs + 1) * kRetracePeriodUs;
  if (ran_) return std::max(now_us, next_slot);
  if (!blinks) return kNever;
  if (BlinkVisible(now_us) != last_blink_) return std::max(now_us, next_slot);
  return std::max(next_slot, (now_us / kBlinkHalfUs + 1) * kBlinkHalfUs);
}

void FrameSchedule::Looked(int64_t now_us) {
  if (looked_slot_ == now_us / kRetracePeriodUs) {
    Shown(now_us);
    return;
  }
  ran_ = false;
  looked_slot_ = now_us / kRetracePeriodUs;
}

void FrameSchedule::Shown(int64_t now_us) {
  ran_ = false;
  looked_slot_ = -1;
  valid_ = true;
  last_us_ = now_us;
  last_blink_ = BlinkVisible(now_us);
}

}  // namespace dos
