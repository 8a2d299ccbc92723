// The article lines compiled into the program, code page 437, colour codes kept.
#pragma once

#include <cstdint>
#include <string_view>

namespace glix {

struct ArticleLines {
  int32_t count;
  const std::string_view* text;  // distinct lines
  const uint16_t* order;         // line n is text[order[n - 1]]
};

extern const ArticleLines kArticleLines[7];

}  // namespace glix
