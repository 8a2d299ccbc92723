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

#include <cstdint>
#include <string>

namespace dos {

enum class GlyphEncoding : uint8_t { kUtf8, kAscii, kCp437 };

// The ASCII look-alike of each code page 437 byte.
extern const char kAsciiGlyph[257];

void AppendGlyph(GlyphEncoding encoding, uint8_t ch, std::string& out);
size_t GlyphBytes(GlyphEncoding encoding, uint8_t ch);
// The same into a buffer with room for kMaxGlyphBytes; the end of what it wrote.
constexpr size_t kMaxGlyphBytes = 4;
char* PutGlyph(GlyphEncoding encoding, uint8_t ch, char* out);

// Whether the encoding has the half blocks (▀ ▄) that graphics modes are
// drawn with.
inline bool HasHalfBlocks(GlyphEncoding encoding) { return encoding != GlyphEncoding::kAscii; }

}  // namespace dos
