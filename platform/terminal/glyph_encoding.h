// How a code page 437 character goes to a terminal: one glyph, one cell.
//
//  - UTF-8: the Unicode character the byte shows as on the PC (cp437.h).
//  - ASCII, for terminals whose locale is not UTF-8: each byte as one
//    printable ASCII character, so that the screen stays in line. Letters
//    with accents lose them (é e, Ñ N), box lines become - = | and + at the
//    corners and crossings, the blocks and shades # % : . and the halves
//    " _ [ ], arrows and triangles < > ^ v, and the rest a look-alike
//    (kAsciiGlyph below has them all).
//  - Code page 437: the byte itself, for terminals that take it (BBS
//    terminals); the control range, which such terminals act on, as ASCII.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/cp437.h"

namespace dos {

enum class GlyphEncoding : uint8_t { kUtf8, kAscii, kCp437 };

constexpr size_t kMaxGlyphBytes = 4;

// The ASCII look-alike of each code page 437 byte.
// Sixteen bytes a row: 00h-0Fh, 10h-1Fh, ... F0h-FFh.
inline constexpr char kAsciiGlyph[257] =
    " oOv****#o#o+dd*"  // 00 blank, faces, suits, bullet, circles, male, female, notes, sun
    "><|!PS=|^v><L-^v"  // 10 triangles, arrows, pilcrow, section, bar, right angle
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"   // 7F house
    "CueaaaaceeeiiiAA"   // 80 letters with accents
    "EaAooouuyOUcLYPf"   // 90 ... cent, pound, yen, peseta, florin
    "aiounNao?--%%!<>"   // A0 ... ordinals, inverted ?, not signs, fractions, guillemets
    ".:%|++++++|+++++"   // B0 shades, box drawing
    "++++-++++++++=++"   // C0
    "+++++++++++#_[]\""  // D0 ... full block, lower half, left half, right half, upper half
    "aBGpSoutFOOd8oen"   // E0 Greek letters and mathematics
    "=+><fJ/~o..vn2* ";  // F0 ... degree, dots, root, square, blank

static_assert(sizeof kAsciiGlyph == 257, "one character for each byte");

namespace glyph_tables {

// Each byte's glyph in each encoding, as the bytes that go out.
struct Glyph {
  char bytes[kMaxGlyphBytes - 1];
  uint8_t length;
};
using GlyphTable = std::array<Glyph, 256>;

constexpr Glyph Utf8Glyph(char32_t u) {
  Glyph g{};
  if (u < 0x80) {
    g.bytes[g.length++] = static_cast<char>(u);
  } else if (u < 0x800) {
    g.bytes[g.length++] = static_cast<char>(0xC0 | (u >> 6));
    g.bytes[g.length++] = static_cast<char>(0x80 | (u & 0x3F));
  } else {  // code page 437 shows nothing beyond the first plane
    g.bytes[g.length++] = static_cast<char>(0xE0 | (u >> 12));
    g.bytes[g.length++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    g.bytes[g.length++] = static_cast<char>(0x80 | (u & 0x3F));
  }
  return g;
}

constexpr Glyph OneByte(char c) { return Glyph{{c, 0, 0}, 1}; }

constexpr std::array<GlyphTable, 3> GlyphTables() {
  std::array<GlyphTable, 3> t{};
  for (size_t ch = 0; ch < 256; ++ch) {
    t[static_cast<size_t>(GlyphEncoding::kUtf8)][ch] = Utf8Glyph(kCp437Glyph[ch]);
    t[static_cast<size_t>(GlyphEncoding::kAscii)][ch] = OneByte(kAsciiGlyph[ch]);
    // The control range, which terminals that take the bytes act on, as ASCII.
    t[static_cast<size_t>(GlyphEncoding::kCp437)][ch] =
        OneByte(ch < 0x20 || ch == 0x7F ? kAsciiGlyph[ch] : static_cast<char>(ch));
  }
  return t;
}

inline constexpr std::array<GlyphTable, 3> kGlyphs = GlyphTables();

constexpr const Glyph& GlyphOf(GlyphEncoding encoding, uint8_t ch) {
  return kGlyphs[static_cast<size_t>(encoding)][ch];
}

}  // namespace glyph_tables

void AppendGlyph(GlyphEncoding encoding, uint8_t ch, std::string& out);
inline size_t GlyphBytes(GlyphEncoding encoding, uint8_t ch) {
  return glyph_tables::GlyphOf(encoding, ch).length;
}
// The same into a buffer with room for kMaxGlyphBytes; the end of what it wrote.
inline char* PutGlyph(GlyphEncoding encoding, uint8_t ch, char* out) {
  const glyph_tables::Glyph& g = glyph_tables::GlyphOf(encoding, ch);
  std::memcpy(out, &g, sizeof g);  // the room is there; the length counts
  return out + g.length;
}

// Whether the encoding has the half blocks (▀ ▄) that graphics modes are
// drawn with.
inline bool HasHalfBlocks(GlyphEncoding encoding) { return encoding != GlyphEncoding::kAscii; }

}  // namespace dos
