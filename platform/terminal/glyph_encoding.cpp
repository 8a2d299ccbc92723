#include "platform/terminal/glyph_encoding.h"

namespace dos {

void AppendGlyph(GlyphEncoding encoding, uint8_t ch, std::string& out) {
  const glyph_tables::Glyph& g = glyph_tables::GlyphOf(encoding, ch);
  out.append(g.bytes, g.length);
}

}  // namespace dos
