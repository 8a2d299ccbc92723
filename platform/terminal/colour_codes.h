// The colours a terminal is drawn in, and the SGR codes that set them.
//
// A cell's foreground and background reach the terminal as colour codes,
// one of these per output path:
//
//  kTrueColour  24-bit RGB, sent as 38;2;R;G;B and 48;2;R;G;B.
//  k256         the nearest entry of xterm's 256-colour palette (its colour
//               cube and grey ramp, 16..255), sent as 38;5;N.
//  k16          the nearest of the PC's 16 text colours as their number
//               0..15, sent as the eight ANSI colours 30..37 with bold (1)
//               for the bright foregrounds; backgrounds are the eight dark
//               ones (40..47), as bright backgrounds are not to be had
//               everywhere.
//  kMono        no colour: a background that is lit (not black) is reverse
//               video (7), with its text dark on light; on an unlit one
//               bright text is bold and text too dark to see a blank.
//  kPalette256  the terminal's own palette holds the DAC (OSC 4): a code is
//               a DAC entry's number, sent as k256 sends its codes.
//  kPalette16   the Linux console's sixteen palette slots hold the sixteen
//               text colours (ESC ] P): a code is a text colour's number,
//               sent as k16 sends its codes.
//
// Codes are compared before they are sent, so a change of colour that gives
// the same codes costs nothing. The SGR writer turns an attribute off
// (blink, bold, reverse) by a reset (0) and sets the rest again, which
// every ANSI terminal understands.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace dos {

enum class ColourMode : uint8_t { kTrueColour, k256, k16, kMono, kPalette256, kPalette16 };

// A foreground that does not show (a blank cell's): any colour will do.
constexpr uint32_t kAnyColour = 0xFF000000u;

// Mono codes.
constexpr uint32_t kMonoNormal = 1, kMonoBold = 2;    // foregrounds
constexpr uint32_t kMonoPlain = 0, kMonoReverse = 1;  // backgrounds

// Whether the mode's palette is the terminal's own, set by the host.
inline bool IsPaletteMode(ColourMode mode) {
  return mode == ColourMode::kPalette256 || mode == ColourMode::kPalette16;
}

// Whether any code may be a background as well as a foreground, so that a
// half block may be drawn either way up.
inline bool BackgroundsAsForegrounds(ColourMode mode) {
  return mode == ColourMode::kTrueColour || mode == ColourMode::k256 ||
         mode == ColourMode::kPalette256;
}

// Nearest entry of the xterm 256-colour palette (16..255).
int Xterm256(uint32_t rgb);

// The ANSI colour number (0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white, 8..15 the bright ones) of the PC's text colour
// c (pc_colours.h): a terminal's palette slot, or its SGR colour plus 30.
constexpr int AnsiOfPc(int c) {
  constexpr int kAnsiOfDark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (c & 8) | kAnsiOfDark[c & 7];
}

// The PC's text colour c (0..15) in its standard colours, as 0xRRGGBB.
uint32_t TextColourRgb(int c);
// Nearest of the PC's 16 text colours, or of the 8 dark ones.
int Nearest16(uint32_t rgb);
int NearestDark8(uint32_t rgb);

// A cell's colours in a mode that reduces RGB (not the palette modes).
// `fg_rgb` is kAnyColour for a cell without a foreground. `fg_visible` is
// false where the mode cannot show the glyph (mono: text as dark as its
// background); the cell is then drawn as a blank.
struct CellCodes {
  uint32_t fg = kAnyColour, bg = 0;
  bool fg_visible = true;
};
CellCodes ReduceColours(ColourMode mode, uint32_t fg_rgb, uint32_t bg_rgb);

// The codes of a palette's 256 entries (0xRRGGBB each) on the paths that
// reduce colours, each found the first time it is asked for after its
// entry's colour changed: a frame costs a look-up a cell, and a palette
// change a search for each changed entry that the screen shows.
class PaletteCodes {
 public:
  // The palette the next look-ups are for.
  void Use(const std::array<uint32_t, 256>& rgb);
  uint32_t Rgb(uint8_t entry) const { return rgb_[entry]; }
  int Nearest16(uint8_t entry) { return Find(n16_, entry, &dos::Nearest16); }
  int NearestDark8(uint8_t entry) { return Find(dark8_, entry, &dos::NearestDark8); }
  int Xterm256(uint8_t entry) { return Find(x256_, entry, &dos::Xterm256); }
  // ReduceColours for the entries' colours; fg < 0 for a cell without one.
  CellCodes Reduce(ColourMode mode, int fg, uint8_t bg);

 private:
  using Codes = std::array<int16_t, 256>;  // -1: not found yet
  int Find(Codes& codes, uint8_t entry, int (*search)(uint32_t)) {
    int16_t& code = codes[entry];
    if (code < 0) code = static_cast<int16_t>(search(rgb_[entry]));
    return code;
  }
  static constexpr Codes Unknown() {
    Codes c{};
    for (int16_t& v : c) v = -1;
    return c;
  }

  std::array<uint32_t, 256> rgb_{};
  Codes n16_ = Unknown(), dark8_ = Unknown(), x256_ = Unknown();
};

// The numbers of colours (below 256) in decimal.
namespace colour_tables {

struct Decimal {
  char text[3];
  uint8_t length;
};

constexpr std::array<Decimal, 256> DecimalTable() {
  std::array<Decimal, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    Decimal& d = t[v];
    if (v >= 100) d.text[d.length++] = static_cast<char>('0' + v / 100);
    if (v >= 10) d.text[d.length++] = static_cast<char>('0' + v / 10 % 10);
    d.text[d.length++] = static_cast<char>('0' + v % 10);
  }
  return t;
}

inline constexpr std::array<Decimal, 256> kDecimals = DecimalTable();

}  // namespace colour_tables

// Appends v in decimal; the numbers of colours (below 256) come from a table.
void AppendDecimal(std::string& out, unsigned v);
// The same into a buffer with room for 10 digits; the end of what it wrote.
char* PutDecimal(char* out, unsigned v);

// What the terminal's SGR state is, as far as the writer set it.
struct SgrState {
  bool known = false;
  bool blink = false;
  uint32_t fg = kAnyColour, bg = 0;
};

// Whether a cell of these codes can be written without an SGR change.
inline bool SameSgr(const SgrState& s, uint32_t fg, uint32_t bg, bool blink) {
  return s.known && s.blink == blink && s.bg == bg && (fg == kAnyColour || fg == s.fg);
}

// Appends the SGR sequence (if any) that sets these codes, and records them.
void AppendSgr(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& state,
               std::string& out);
// The same into a buffer with room for kMaxSgrBytes; the end of what it wrote.
// Inline where only colours change (below); the other steps out of line.
constexpr size_t kMaxSgrBytes = 64;
inline char* PutSgr(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& state,
                    char* out);
char* PutSgrChange(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& state,
                   char* out);
// How many bytes PutSgr would write, recording the codes as it would: the
// renderer weighs the ways a half block may be written with it.
size_t SgrBytes(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& state);
// The bytes of one colour's code in an SGR sequence, the ';' before it not
// counted, on the paths where any colour may be a background.
inline size_t SgrColourBytes(ColourMode mode, uint32_t code) {
  auto digits = [](uint32_t v) -> size_t { return 1 + (v >= 10 ? 1 : 0) + (v >= 100 ? 1 : 0); };
  if (mode == ColourMode::kTrueColour)
    return 7 + digits(code >> 16 & 255) + digits(code >> 8 & 255) + digits(code & 255);
  return 5 + digits(code & 255);
}
// The bytes of PutSgr's colours-alone step (from a known state without
// blink, on those paths): CSI, the codes that change with a ';' between
// them, 'm'; none when neither colour changes. `fg_bytes` and `bg_bytes` are
// the codes' SgrColourBytes (looked at only for a colour that changes).
inline size_t SgrColoursBytes(bool set_fg, size_t fg_bytes, bool set_bg, size_t bg_bytes) {
  // Without branches: the renderer weighs every cell both ways with it.
  const size_t f = set_fg ? 1 : 0, b = set_bg ? 1 : 0;
  return 3 * (f | b) + f * fg_bytes + b * bg_bytes + (f & b);
}

// One colour's code in an SGR sequence (38;2;R;G;B, 38;5;N and their
// backgrounds), on those paths; the end of what it wrote.
inline char* PutColourCode(ColourMode mode, bool foreground, uint32_t code, char* out) {
  auto put_decimal = [](unsigned v, char* at) {
    const colour_tables::Decimal& d = colour_tables::kDecimals[v & 255];
    std::memcpy(at, d.text, sizeof d.text);  // the room is there; the length counts
    return at + d.length;
  };
  std::memcpy(out, foreground ? "38;" : "48;", 3);
  out[3] = mode == ColourMode::kTrueColour ? '2' : '5';
  out[4] = ';';
  out += 5;
  if (mode != ColourMode::kTrueColour) return put_decimal(code, out);
  out = put_decimal(code >> 16, out);
  *out++ = ';';
  out = put_decimal(code >> 8, out);
  *out++ = ';';
  return put_decimal(code, out);
}

// PutSgr's colours-alone step (from a known state without blink to a cell
// without blink, on those paths): CSI, the codes that change, 'm'; nothing
// when neither does.
inline char* PutColoursAlone(ColourMode mode, uint32_t fg, uint32_t bg, SgrState& s, char* out) {
  const bool set_fg = fg != kAnyColour && fg != s.fg, set_bg = bg != s.bg;
  if (!set_fg && !set_bg) return out;
  *out++ = '\x1b';
  *out++ = '[';
  if (set_fg) out = PutColourCode(mode, true, fg, out);
  if (set_fg && set_bg) *out++ = ';';
  if (set_bg) out = PutColourCode(mode, false, bg, out);
  *out++ = 'm';
  if (set_fg) s.fg = fg;
  s.bg = bg;
  return out;
}

// Colours alone (these paths have no bold or reverse) are the step of almost
// every cell of a picture.
inline char* PutSgr(ColourMode mode, uint32_t fg, uint32_t bg, bool blink, SgrState& s, char* out) {
  if (s.known && !blink && !s.blink && BackgroundsAsForegrounds(mode))
    return PutColoursAlone(mode, fg, bg, s, out);
  return PutSgrChange(mode, fg, bg, blink, s, out);
}

}  // namespace dos
