// The shipped articles keep the shape the reader relies on.
#include <gtest/gtest.h>

#include <algorithm>

#include "glixmag/content/article_catalogue.h"
#include "glixmag/content/article_lines.h"

namespace glix {
namespace {

bool CodeAt(const std::string& s, size_t i) {
  return s[i] == '|' && i + 2 < s.size() && (s[i + 1] == '0' || s[i + 1] == '1') &&
         isdigit(s[i + 2]);
}

TEST(Articles, CountsWidthsAndColourCodes) {
  const int counts[7] = {69, 124, 74, 97, 55, 299, 26};
  for (int a = 1; a <= kArticleCount; ++a) {
    EXPECT_EQ(Article(a).LineCount, counts[a - 1]);
    EXPECT_EQ(kArticleLines[a - 1].count, counts[a - 1]) << "article " << a;
    for (int n = 1; n <= Article(a).LineCount; ++n) {
      std::string line = ArticleLine(a, n);
      std::string shown;
      bool starts_with_code = CodeAt(line, 0);
      for (size_t i = 0; i < line.size(); ++i) {
        if (CodeAt(line, i)) {
          int code = (line[i + 1] - '0') * 10 + line[i + 2] - '0';
          EXPECT_EQ(a, 2) << "colour code in article " << a << " line " << n;
          EXPECT_TRUE((code >= 1 && code <= 13) || code == 15)
              << "article 2 line " << n << " code " << code;
          i += 2;
          continue;
        }
        EXPECT_NE(line[i], '|') << "article " << a << " line " << n;
        EXPECT_NE(static_cast<unsigned char>(line[i]), 0) << "article " << a << " line " << n;
        shown += line[i];
      }
      if (a == 2) {
        EXPECT_TRUE(starts_with_code) << "line " << n;
      }
      bool ok = (shown.size() == 81 && shown[80] == ' ') || shown.size() == 80;
      EXPECT_TRUE(ok) << "article " << a << " line " << n << " shows " << shown.size();
      EXPECT_LE(line.size(), 255u);
    }
  }
}

// PgDn shows lines 1-18, 19-36, ... A section heading (a rule of line
// characters with a title in it) on the last two rows of such a page would
// stand apart from its text, which starts on the next page.
TEST(Articles, NoHeadingEndsAPage) {
  for (int a = 1; a <= kArticleCount; ++a) {
    const int count = Article(a).LineCount;
    for (int bottom = 18; bottom < count; bottom += 18) {
      for (int n : {bottom - 1, bottom}) {
        std::string line = ArticleLine(a, n);
        bool rule = line.find("\xC4\xC4\xC4") != std::string::npos;
        bool titled = std::any_of(line.begin(), line.end(), [](char c) { return isalpha(c); });
        EXPECT_FALSE(rule && titled) << "article " << a << " line " << n << ": " << line;
      }
    }
  }
}

TEST(Articles, LookupIsPure) {
  EXPECT_EQ(ArticleLine(6, 299), ArticleLine(6, 299));
  EXPECT_NE(ArticleLine(1, 1), ArticleLine(2, 1));
}

TEST(Articles, HeaderFieldsFitTheFrame) {
  for (int a = 1; a <= kArticleCount; ++a) {
    const ArticleInfo& info = Article(a);
    EXPECT_LE(strlen(info.author), 21u);
    EXPECT_LE(strlen(info.title[0]), 32u);
    EXPECT_LE(strlen(info.title[1]), 31u);
    EXPECT_LE(strlen(info.title[2]), 30u);
    EXPECT_EQ(strlen(info.menu_label), 20u);
    EXPECT_EQ(info.menu_row, a + 7);
  }
  EXPECT_EQ(strlen(Article(5).title[0]), 21u);
}

}  // namespace
}  // namespace glix
