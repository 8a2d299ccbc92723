#include "tests/glixmag/content/art_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/core/cp437.h"

namespace glix::testing {

namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

ArtFile ReadArtFile(const std::string& path) {
  ArtFile art;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return art;
  }
  std::map<std::string, std::vector<std::string>> blocks;
  std::string block;
  std::string line;
  while (std::getline(in, line)) {
    if (line == "[chars]" || line == "[foreground]" || line == "[background]") {
      block = line.substr(1, line.size() - 2);
      continue;
    }
    if (block.empty()) {
      if (line.rfind("name ", 0) == 0) art.name = line.substr(5);
      continue;
    }
    blocks[block].push_back(line);
  }
  const auto& chars = blocks["chars"];
  const auto& fg = blocks["foreground"];
  const auto& bg = blocks["background"];
  for (size_t r = 0; r < chars.size(); ++r) {
    std::string text = dos::Utf8ToCp437(chars[r]);
    std::string f = r < fg.size() ? fg[r] : "";
    std::string b = r < bg.size() ? bg[r] : "";
    EXPECT_LE(text.size(), 80u) << path << " row " << r + 1;
    std::array<std::optional<ArtCell>, 80> row;
    for (size_t c = 0; c < 80; ++c) {
      int fd = c < f.size() ? Digit(f[c]) : -1;
      if (fd < 0) continue;
      int bd = c < b.size() ? Digit(b[c]) : 0;
      uint8_t ch = c < text.size() ? static_cast<uint8_t>(text[c]) : ' ';
      row[c] = ArtCell{ch, static_cast<uint8_t>(fd | ((bd & 7) << 4) | (bd >= 8 ? 0x80 : 0))};
    }
    art.rows.push_back(row);
  }
  return art;
}

}  // namespace glix::testing
