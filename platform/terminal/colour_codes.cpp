#include "platform/terminal/colour_codes.h"

#include <algorithm>
#include <cstring>

#include "platform/core/vga_palettes.h"
#include "platform/render/picture.h"

namespace dos {

namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The nearest level of xterm's colour cube for each 8-bit component (the
// lower of two as near).
constexpr std::array<uint8_t, 256> NearestLevels() {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      const int d = kCubeLevels[i] - v, best_d = kCubeLevels[best] - v;
      if (d * d < best_d * best_d) best = i;
    }
    t[static_cast<size_t>(v)] = static_cast<uint8_t>(best);
  }
  return t;
}

constexpr std::array<uint8_t, 256> kNearestLevel = NearestLevels();

// Mono: a background at least this bright is lit; text at least this bright
// shows on an unlit one, and is bold from the second level on.
constexpr int kLitLevel = 0x40, kBrightLevel = 0xC0;

int Sq(int v) { return v * v; }
int R(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int G(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
int B(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }
int Distance(uint32_t a, uint32_t b) { return Sq(R(a) - R(b)) + Sq(G(a) - G(b)) + Sq(B(a) - B(b)); }
int Level(uint32_t rgb) { return std::max({R(rgb), G(rgb), B(rgb)}); }

// The PC's sixteen text colours, converted once.
const std::array<uint32_t, 16>& TextColours() {
  static const std::array<uint32_t, 16> colours = [] {
    std::array<uint32_t, 16> c{};
    for (size_t i = 0; i < c.size(); ++i) c[i] = DacRgb(EgaColour(kTextPaletteRegisters[i]));
    return c;
  }();
  return colours;
}

// The first of the nearest of text colours 0..count-1.
int NearestOf(uint32_t rgb, int count) {
  const std::array<uint32_t, 16>& colours = TextColours();
  int best = 0, best_distance = Distance(rgb, colours[0]);
  for (int c = 1; c < count; ++c) {
    int d = Distance(rgb, colours[static_cast<size_t>(c)]);
    if (d < best_distance) best = c, best_distance = d;
  }
  return best;
}

bool Bold(ColourMode mode, uint32_t fg) {
  if (fg == kAnyColour) return false;
  if (mode == ColourMode::kMono) return fg == kMonoBold;
  return (mode == ColourMode::k16 || mode == ColourMode::kPalette16) && fg >= 8;
}

bool Reverse(ColourMode mode, uint32_t bg) {
  return mode == ColourMode::kMono && bg == kMonoReverse;
}

// One SGR sequence, written straight into the caller's buffer: a reset, at
// most 3 flags and two 24-bit colours, well within kMaxSgrBytes.
class SgrParams {
 public:
  explicit SgrParams(char* out) : at_(out) {}
  // Starts the next parameter.
  void Next() {
    if (any_) {
      Put(';');
    } else {
      Put("\x1b[", 2);
    }
    any_ = true;
  }
  void Add(char flag) {
    Next();
    Put(flag);
  }
  void Put(const char* text, size_t n) {
    std::memcpy(at_, text, n);
    at_ += n;
  }
  void Put(char c) { *at_++ = c; }
  // Where the next byte goes, and the end of what was written there.
  char* At() { return at_; }
  void Skip(char* end) { at_ = end; }
  char* End() {
    if (any_) Put('m');
    return at_;
  }

 private:
  char* at_;
  bool any_ = false;
};

void AppendColour(ColourMode mode, bool foreground, uint32_t code, SgrParams& p) {
  if (mode == ColourMode::kMono) return;
  p.Next();
  switch (mode) {
    case ColourMode::kTrueColour:
    case ColourMode::k256:
    case ColourMode::kPalette256: p.Skip(PutColourCode(mode, foreground, code, p.At())); return;
    default:
      p.Put(foreground ? '3' : '4');
      p.Put(static_cast<char>('0' + AnsiOfPc(static_cast<int>(code & 7))));
      return;
  }
}

}  // namespace

int Xterm256(uint32_t rgb) {
  int r = R(rgb), g = G(rgb), b = B(rgb);
  int lr = kNearestLevel[r], lg = kNearestLevel[g], lb = kNearestLevel[b];
  int cube = 16 + 36 * lr + 6 * lg + lb;
  int cube_err = Sq(kCubeLevels[lr] - r) + Sq(kCubeLevels[lg] - g) + Sq(kCubeLevels[lb] - b);
  int grey_i = std::clamp(((r + g + b) / 3 - 3) / 10, 0, 23);
  int gv = 8 + 10 * grey_i;
  int grey_err = Sq(gv - r) + Sq(gv - g) + Sq(gv - b);
  return grey_err < cube_err ? 232 + grey_i : cube;
}

uint32_t TextColourRgb(int c) { return TextColours()[static_cast<size_t>(c & 15)]; }

char* PutDecimal(char* out, unsigned v) {
  using colour_tables::kDecimals;
  if (v < kDecimals.size()) {
    std::memcpy(out, kDecimals[v].text, sizeof kDecimals[v].text);
    return out + kDecimals[v].length;
  }
  char digits[10];
  size_t n = 0;
  do {
    digits[sizeof digits - ++n] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::memcpy(out, digits + sizeof digits - n, n);
  return out + n;
}

void AppendDecimal(std::string& out, unsigned v) {
  char digits[10];
  out.append(digits, static_cast<size_t>(PutDecimal(digits, v) - digits));
}

void PaletteCodes::Use(const std::array<uint32_t, 256>& rgb) {
  for (size_t i = 0; i < rgb.size(); ++i) {
    if (rgb_[i] == rgb[i]) continue;
    rgb_[i] = rgb[i];
    n16_[i] = dark8_[i] = x256_[i] = -1;
  }
}

CellCodes PaletteCodes::Reduce(ColourMode mode, int fg, uint8_t bg) {
  const uint8_t fg_entry = static_cast<uint8_t>(fg);
  CellCodes c;
  switch (mode) {
    case ColourMode::kTrueColour:
      c.fg = fg < 0 ? kAnyColour : rgb_[fg_entry];
      c.bg = rgb_[bg];
      return c;
    case ColourMode::k256:
      c.fg = fg < 0 ? kAnyColour : static_cast<uint32_t>(Xterm256(fg_entry));
      c.bg = static_cast<uint32_t>(Xterm256(bg));
      return c;
    case ColourMode::k16:
      c.fg = fg < 0 ? kAnyColour : static_cast<uint32_t>(Nearest16(fg_entry));
      c.bg = static_cast<uint32_t>(NearestDark8(bg));
      return c;
    default: return ReduceColours(mode, fg < 0 ? kAnyColour : rgb_[fg_entry], rgb_[bg]);
  }
}

int Nearest16(uint32_t rgb) { return NearestOf(rgb, 16); }
int NearestDark8(uint32_t rgb) { return NearestOf(rgb, 8); }

CellCodes ReduceColours(ColourMode mode, uint32_t fg_rgb, uint32_t bg_rgb) {
  CellCodes c;
  const bool has_fg = fg_rgb != kAnyColour;
  switch (mode) {
    case ColourMode::kTrueColour:
      c.fg = fg_rgb;
      c.bg = bg_rgb;
      break;
    case ColourMode::k256:
      c.fg = has_fg ? static_cast<uint32_t>(Xterm256(fg_rgb)) : kAnyColour;
      c.bg = static_cast<uint32_t>(Xterm256(bg_rgb));
      break;
    case ColourMode::kMono: {
      const bool reverse = Level(bg_rgb) >= kLitLevel;
      c.bg = reverse ? kMonoReverse : kMonoPlain;
      if (!has_fg) break;
      if (reverse) {
        c.fg_visible = fg_rgb != bg_rgb;  // dark on light, whatever the colours were
        c.fg = kMonoNormal;
      } else {
        c.fg_visible = Level(fg_rgb) >= kLitLevel;
        c.fg = Level(fg_rgb) >= kBrightLevel ? kMonoBold : kMonoNormal;
      }
      if (!c.fg_visible) c.fg = kAnyColour;
      break;
    }
    default:  // k16; the palette modes choose their codes themselves
      c.fg = has_fg ? static_cast<uint32_t>(Nearest16(fg_rgb)) : kAnyColour;
      c.bg = static_cast<uint32_t>(NearestDark8(bg_rgb));
      break;
  }
  return c;
}

void AppendSgr(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& s,
               std::string& out) {
  char sgr[kMaxSgrBytes];
  out.append(sgr, static_cast<size_t>(PutSgr(mode, fg, bg, blink, s, sgr) - sgr));
}

char* PutSgrChange(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& s, char* out) {
  if (SameSgr(s, fg, bg, blink)) return out;
  const bool has_fg = fg != kAnyColour;
  const bool was_bold = s.known && Bold(mode, s.fg);
  const bool was_reverse = s.known && Reverse(mode, s.bg);
  const bool bold = has_fg ? Bold(mode, fg) : was_bold;  // no foreground: as it is
  const bool reverse = Reverse(mode, bg);
  const bool reset =
      !s.known || (s.blink && !blink) || (was_bold && !bold) || (was_reverse && !reverse);
  SgrParams p(out);
  if (reset) {
    p.Add('0');
    if (blink) p.Add('5');
    if (has_fg && bold) p.Add('1');
    if (reverse) p.Add('7');
    if (has_fg) AppendColour(mode, true, fg, p);
    AppendColour(mode, false, bg, p);
    // Without a foreground of ours the terminal has its default one.
    s.fg = has_fg ? fg : mode == ColourMode::kMono ? kMonoNormal : kAnyColour;
  } else {
    const bool set_fg = has_fg && fg != s.fg;
    if (blink && !s.blink) p.Add('5');
    if (bold && !was_bold) p.Add('1');
    if (reverse && !was_reverse) p.Add('7');
    // The eight-colour paths: a bright colour and its dark twin differ by bold alone.
    const bool eight = mode == ColourMode::k16 || mode == ColourMode::kPalette16;
    if (set_fg && !(eight && s.fg != kAnyColour && (fg & 7) == (s.fg & 7)))
      AppendColour(mode, true, fg, p);
    if (bg != s.bg) AppendColour(mode, false, bg, p);
    if (set_fg) s.fg = fg;
  }
  s.known = true;
  s.blink = blink;
  s.bg = bg;
  return p.End();
}

size_t SgrBytes(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& s) {
  if (SameSgr(s, fg, bg, blink)) return 0;
  if (s.known && !blink && !s.blink && BackgroundsAsForegrounds(mode)) {
    // The colours-alone step of PutSgr, counted.
    const bool set_fg = fg != kAnyColour && fg != s.fg, set_bg = bg != s.bg;
    const size_t bytes = SgrColoursBytes(set_fg, set_fg ? SgrColourBytes(mode, fg) : 0, set_bg,
                                         set_bg ? SgrColourBytes(mode, bg) : 0);
    if (set_fg) s.fg = fg;
    s.bg = bg;
    return bytes;
  }
  char scratch[kMaxSgrBytes];
  return static_cast<size_t>(PutSgr(mode, fg, bg, blink, s, scratch) - scratch);
}

}  // namespace dos
