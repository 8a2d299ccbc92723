// The article reader: a header with author, title and line count, an 18-row
// window that scrolls by line and page with pipe colour codes applied, the
// reading position in per cent, and eXtract to a plain text file.
#pragma once

#include <string_view>

#include "glixmag/content/article_catalogue.h"

namespace glix {

// Shows article 1..7 until Esc, then brings back the main menu with the
// article's entry highlighted.
void ArticleViewer(int article);

// Writes one line at the cursor with its colour codes applied.
void DrawArticleLine(std::string_view text);

}  // namespace glix
