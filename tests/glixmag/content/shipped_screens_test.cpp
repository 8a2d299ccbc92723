// The four stored screens as they ship: decoded, they give back their art, and
// the cells that the shell and the reader write over are where those expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "glixmag/content/screens.h"
#include "glixmag/graphics/crunched_screen.h"
#include "platform/core/console.h"
#include "platform/core/machine.h"
#include "platform/headless/headless_host.h"
#include "tests/glixmag/content/art_file.h"

namespace glix {
namespace {

using testing::ArtFile;
using testing::ReadArtFile;

constexpr uint8_t kClearedAttr = 0x07;

// A cleared screen (blanks in light grey on black), then the image.
const dos::Machine& Decode(const CrunchedImage& image, uint8_t fill_ch = ' ',
                           uint8_t fill_attr = kClearedAttr) {
  dos::ResetMachine();
  uint8_t* cells = dos::TextBuffer();
  for (int i = 0; i < dos::kCells; ++i) {
    cells[2 * i] = fill_ch;
    cells[2 * i + 1] = fill_attr;
  }
  DrawCrunchedScreen(image.bytes, image.length);
  return dos::M();
}

uint8_t Ch(const dos::Machine& m, int col, int row) {
  return m.cells[2 * ((row - 1) * 80 + col - 1)];
}
uint8_t Attr(const dos::Machine& m, int col, int row) {
  return m.cells[2 * ((row - 1) * 80 + col - 1) + 1];
}
std::string Text(const dos::Machine& m, int col, int row, int width) {
  return dos::RowBytes(m, row).substr(col - 1, width);
}

struct Shipped {
  const char* file;
  const CrunchedImage* image;
  const char* name;
  int rows;
};

const Shipped kShipped[] = {
    {"main_menu.scr", &MainMenuScreen, "MainMenuScreen", 23},
    {"song_menu.scr", &SongMenuScreen, "SongMenuScreen", 23},
    {"article_header.scr", &ArticleHeaderScreen, "ArticleHeaderScreen", 5},
    {"closing.scr", &ClosingScreen, "ClosingScreen", 23},
};

TEST(ShippedScreens, DecodeToTheirSourceArtExactly) {
  for (const Shipped& s : kShipped) {
    SCOPED_TRACE(s.file);
    ArtFile art = ReadArtFile(std::string(GLIX_SCREEN_ART_DIR) + "/" + s.file);
    EXPECT_EQ(art.name, s.name);
    ASSERT_EQ(static_cast<int>(art.rows.size()), s.rows);
    const dos::Machine& m = Decode(*s.image);
    for (int r = 0; r < dos::kRows; ++r) {
      for (int c = 0; c < dos::kColumns; ++c) {
        testing::ArtCell want{' ', kClearedAttr};
        if (r < s.rows && art.rows[r][c]) want = *art.rows[r][c];
        ASSERT_EQ(Ch(m, c + 1, r + 1), want.ch) << "row " << r + 1 << ", column " << c + 1;
        ASSERT_EQ(Attr(m, c + 1, r + 1), want.attr) << "row " << r + 1 << ", column " << c + 1;
      }
    }
  }
}

TEST(ShippedScreens, MainMenuHoldsTheElevenLabelsWhereTheShellWritesThem) {
  const char* labels[11] = {" News from the prez ", "   News from Qoz    ", "  June member list  ",
                            "  Punk/Ska to TMS   ", "  RG menus & ansis  ", "   zq on Society    ",
                            "   June mods list   ", "    Change Music    ", "  Cool VGA Effects  ",
                            "      Credits       ", "       Quit!        "};
  const dos::Machine& m = Decode(MainMenuScreen);
  for (int n = 0; n < 11; ++n) {
    int row = 8 + n;
    EXPECT_EQ(Text(m, 3, row, 20), labels[n]) << "row " << row;
    for (int col = 3; col <= 22; ++col) EXPECT_EQ(Attr(m, col, row), 0x07) << row << "," << col;
  }
  // The panel's row 6 carries the name and the issue.
  std::string panel6 = Text(m, 1, 6, 24);
  EXPECT_NE(panel6.find("GLiX"), std::string::npos) << panel6;
  EXPECT_NE(panel6.find("mag"), std::string::npos) << panel6;
  EXPECT_NE(panel6.find("06/96"), std::string::npos) << panel6;
  // Rows 1-23 are drawn over their full width; rows 24 and 25 are left alone.
  for (int row = 1; row <= 25; ++row) {
    bool drawn = false;
    for (int col = 1; col <= 80; ++col)
      drawn |= Ch(m, col, row) != ' ' || Attr(m, col, row) != kClearedAttr;
    EXPECT_EQ(drawn, row <= 23) << "row " << row;
  }
}

TEST(ShippedScreens, SongMenuHoldsTheFiveLabelsWhereTheMenuWritesThem) {
  const char* labels[5] = {"       Illusions       ", "        Revenge        ",
                           "       EmptyNest       ", "    Stop the Music!    ",
                           "          Quit         "};
  const dos::Machine& m = Decode(SongMenuScreen);
  for (int n = 0; n < 5; ++n) {
    int row = 8 + n;
    EXPECT_EQ(Text(m, 51, row, 23), labels[n]) << "row " << row;
    for (int col = 51; col <= 73; ++col) EXPECT_EQ(Attr(m, col, row), 0x03) << row << "," << col;
  }
  // A heading sits above the list.
  bool heading = false;
  for (int row = 2; row < 8; ++row) {
    std::string t = Text(m, 51, row, 23);
    heading |= std::count_if(t.begin(), t.end(), [](char ch) {
                 return std::isalpha(static_cast<unsigned char>(ch));
               }) >= 4;
  }
  EXPECT_TRUE(heading);
}

TEST(ShippedScreens, ArticleHeaderFrameCaptionsAndBlankFields) {
  const dos::Machine& m = Decode(ArticleHeaderScreen, 0xFA, 0x5A);
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(Ch(m, col, 1), 0xDC);
    EXPECT_EQ(Attr(m, col, 1), 0x09);
    EXPECT_EQ(Ch(m, col, 5), 0xDF);
    EXPECT_EQ(Attr(m, col, 5), 0x09);
  }
  // Rows 1 and 5 are each one run of one character.
  const std::vector<uint8_t> bytes(ArticleHeaderScreen.bytes,
                                   ArticleHeaderScreen.bytes + ArticleHeaderScreen.length);
  for (uint8_t ch : {uint8_t{0xDC}, uint8_t{0xDF}}) {
    const uint8_t run[3] = {26, 79, ch};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), run, run + 3), bytes.end()) << int(ch);
  }
  // The box: grey on blue, shaded at both ends.
  const std::set<uint8_t> shades = {0xB0, 0xB1, 0xB2, 0xDB};
  for (int row = 2; row <= 4; ++row) {
    EXPECT_TRUE(shades.count(Ch(m, 1, row)) && shades.count(Ch(m, 80, row))) << "row " << row;
    for (int col = 1; col <= 80; ++col) {
      EXPECT_TRUE(Attr(m, col, row) == 0x17 || Attr(m, col, row) == 0x1F) << row << "," << col;
    }
  }
  struct Caption {
    int col, row;
    const char* text;
  };
  for (Caption c : {Caption{9, 2, "Author:"}, Caption{38, 2, "Title:"}, Caption{8, 3, "Lines:"}}) {
    int width = static_cast<int>(std::string(c.text).size());
    EXPECT_EQ(Text(m, c.col, c.row, width), c.text);
    EXPECT_EQ(Attr(m, c.col, c.row), 0x1F) << c.text;
    for (int i = 1; i < width; ++i) EXPECT_EQ(Attr(m, c.col + i, c.row), 0x17) << c.text;
  }
  // Where the reader writes: blanks in 17h.
  auto blank = [&](int col, int row) {
    EXPECT_EQ(Ch(m, col, row), ' ') << row << "," << col;
    EXPECT_EQ(Attr(m, col, row), 0x17) << row << "," << col;
  };
  for (int col = 17; col <= 37; ++col) blank(col, 2);
  for (int row = 2; row <= 4; ++row)
    for (int col = 45; col <= 76; ++col) blank(col, row);
  for (int col = 15; col <= 17; ++col) blank(col, 3);
  // Nothing below row 5 is touched.
  for (int i = 5 * 80; i < dos::kCells; ++i) {
    EXPECT_EQ(m.cells[2 * i], 0xFA);
    EXPECT_EQ(m.cells[2 * i + 1], 0x5A);
  }
}

TEST(ShippedScreens, ClosingScreenDrawsOneSignatureRow) {
  const dos::Machine& m = Decode(ClosingScreen, 0xFA, 0x5A);
  std::string row1 = dos::RowBytes(m, 1);
  EXPECT_NE(row1.find("GLiXmag 06/96"), std::string::npos) << row1;
  std::set<int> colours;
  for (int col = 1; col <= 80; ++col) {
    if (Ch(m, col, 1) != ' ' && Ch(m, col, 1) != 0xFA) colours.insert(Attr(m, col, 1) & 0x0F);
  }
  EXPECT_GE(colours.size(), 3u);
  for (int i = 80; i < dos::kCells; ++i) {
    ASSERT_EQ(m.cells[2 * i], 0xFA) << "cell " << i;
    ASSERT_EQ(m.cells[2 * i + 1], 0x5A) << "cell " << i;
  }
  // It ends in 23 new-line codes.
  ASSERT_GE(ClosingScreen.length, 23);
  const uint8_t* end = ClosingScreen.bytes + ClosingScreen.length;
  EXPECT_EQ(std::count(end - 23, end, 24), 23);
  EXPECT_NE(*(end - 24), 24);
}

TEST(ShippedScreens, StreamsUseOnlyTheirCodesAndStayModest) {
  for (const Shipped& s : kShipped) {
    SCOPED_TRACE(s.name);
    EXPECT_LE(s.image->length, 4000);
    // Walk the stream by its codes: it ends on a code boundary and never
    // uses the codes the cruncher has no use for.
    int pos = 0;
    while (pos < s.image->length) {
      uint8_t code = s.image->bytes[pos];
      EXPECT_FALSE(code >= 28 && code <= 31) << "at " << pos;
      pos += code == 25 ? 2 : code == 26 ? 3 : 1;
    }
    EXPECT_EQ(pos, s.image->length);
  }
}

}  // namespace
}  // namespace glix
