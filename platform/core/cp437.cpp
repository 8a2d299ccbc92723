#include "platform/core/cp437.h"

namespace dos {

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) AppendUtf8(out, kCp437Glyph[static_cast<unsigned char>(c)]);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8, char missing) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t len = 1;
    int32_t u = DecodeUtf8(utf8.substr(i), len);
    i += len;
    int c = u < 0 ? -1 : u < 0x20 ? u : UnicodeToCp437(static_cast<char32_t>(u));
    out += c < 0 ? missing : static_cast<char>(c);
  }
  return out;
}

}  // namespace dos
