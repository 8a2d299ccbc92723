// The text screen as pictures: glyphs from the VGA font in 9 x 16 cells,
// colours through the DAC, blink, the ninth dot column and the cursor.
#include <gtest/gtest.h>

#include "platform/core/vga_fonts.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using namespace render_test;

TEST(RenderText, ImageIs720By400) {
  auto m = TextMachine();
  dos::Image img = dos::RenderScreen(*m, true);
  EXPECT_EQ(img.width, 720);
  EXPECT_EQ(img.height, 400);
  EXPECT_EQ(img.pixels.size(), 720u * 400u);
}

TEST(RenderText, LetterADrawnFromTheFontInItsColours) {
  // 'A' of the VGA 8 x 16 font, row by row.
  constexpr uint8_t kA[16] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                              0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  auto m = TextMachine();
  PutCell(*m, 10, 4, 'A', 0x1E);  // yellow on blue
  dos::Image img = dos::RenderScreen(*m, true);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) {
      bool on = x < 8 && (kA[y] & (0x80 >> x));
      EXPECT_EQ(CellPixel(img, 10, 4, x, y), on ? kYellow : kBlue) << "x " << x << " y " << y;
    }
  }
  // The neighbours stay light grey on black blanks.
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(CellPixel(img, 9, 4, 8, y), kBlack);
    EXPECT_EQ(CellPixel(img, 11, 4, 0, y), kBlack);
  }
}

TEST(RenderText, ColoursComeThroughTheirDacEntries) {
  struct Case {
    int colour;
    int dac_index;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {5, 5}, {6, 20}, {7, 7}, {8, 56}, {12, 60}, {15, 63}};
  for (const Case& c : cases) {
    auto m = TextMachine();
    PutCell(*m, 0, 0, 0xDB, static_cast<uint8_t>(c.colour));  // full block: all foreground
    m->dac[c.dac_index] = {63, 0, 33};
    dos::Image img = dos::RenderScreen(*m, true);
    EXPECT_EQ(CellPixel(img, 0, 0, 3, 3), 0xFF0086u) << "colour " << c.colour;
  }
}

TEST(RenderText, BrownIsNotDacEntrySix) {
  auto m = TextMachine();
  PutCell(*m, 0, 0, 0xDB, 0x06);
  dos::Image img = dos::RenderScreen(*m, true);
  EXPECT_EQ(CellPixel(img, 0, 0, 0, 0), kBrown);
  m->dac[6] = {63, 63, 63};
  img = dos::RenderScreen(*m, true);
  EXPECT_EQ(CellPixel(img, 0, 0, 0, 0), kBrown);
}

TEST(RenderText, DacChangeRecoloursTheWholeScreen) {
  auto m = TextMachine();
  for (int col = 0; col < 80; ++col) PutCell(*m, col, 24, 'x', 0x1F);
  m->dac[1] = {20, 0, 0};  // 20 -> 0x51
  m->dac[63] = {0, 63, 0};
  dos::Image img = dos::RenderScreen(*m, true);
  for (int col = 0; col < 80; ++col) {
    EXPECT_EQ(CellPixel(img, col, 24, 8, 0), 0x510000u);  // background dot
    EXPECT_EQ(CellPixel(img, col, 24, 1, 5), 0x00FF00u);  // a dot of 'x'
  }
}

TEST(RenderText, BlinkingCharacterHiddenInTheOffPhase) {
  auto m = TextMachine();
  PutCell(*m, 2, 2, 0xDB, 0x8E);  // blinking yellow on black
  PutCell(*m, 3, 2, 0xDB, 0x0E);  // steady
  dos::Image on = dos::RenderScreen(*m, true);
  dos::Image off = dos::RenderScreen(*m, false);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(CellPixel(on, 2, 2, 4, y), kYellow);
    EXPECT_EQ(CellPixel(off, 2, 2, 4, y), kBlack);
    EXPECT_EQ(CellPixel(off, 3, 2, 4, y), kYellow);
  }
}

TEST(RenderText, BlinkBitLeavesTheBackgroundDark) {
  auto m = TextMachine();
  PutCell(*m, 0, 0, ' ', 0xCF);  // blink + background 4, not light red
  PutCell(*m, 1, 0, ' ', 0x4F);
  dos::Image img = dos::RenderScreen(*m, true);
  EXPECT_EQ(CellPixel(img, 0, 0, 0, 0), kRed);
  EXPECT_EQ(CellPixel(img, 1, 0, 0, 0), kRed);
  EXPECT_NE(CellPixel(img, 0, 0, 0, 0), kLightRed);
}

TEST(RenderText, NinthColumnRepeatsTheEighthForLineCharacters) {
  auto m = TextMachine();
  PutCell(*m, 0, 0, 0xC4, 0x07);  // horizontal line: joins its neighbours
  PutCell(*m, 1, 0, 0xB1, 0x07);  // medium shade: not a line character
  dos::Image img = dos::RenderScreen(*m, true);
  int line_dots = 0;
  for (int y = 0; y < 16; ++y) {
    uint32_t eighth = CellPixel(img, 0, 0, 7, y);
    EXPECT_EQ(CellPixel(img, 0, 0, 8, y), eighth) << "row " << y;
    if (eighth == kLightGrey) ++line_dots;
    EXPECT_EQ(CellPixel(img, 1, 0, 8, y), kBlack) << "row " << y;
  }
  EXPECT_GT(line_dots, 0);
}

TEST(RenderText, NinthColumnRuleForEveryCharacter) {
  auto m = TextMachine();
  for (int ch = 0; ch < 256; ++ch) PutCell(*m, ch % 80, ch / 80, static_cast<uint8_t>(ch), 0x07);
  dos::Image img = dos::RenderScreen(*m, true);
  for (int ch = 0; ch < 256; ++ch) {
    bool line_char = ch >= 0xC0 && ch <= 0xDF;
    for (int y = 0; y < 16; ++y) {
      bool eighth_on = dos::kVgaFont8x16[ch * 16 + y] & 1;
      uint32_t want = (line_char && eighth_on) ? kLightGrey : kBlack;
      ASSERT_EQ(CellPixel(img, ch % 80, ch / 80, 8, y), want) << "char " << ch << " row " << y;
    }
  }
}

TEST(RenderText, CursorShapes) {
  struct Case {
    uint16_t shape;
    bool blink_visible;
    int first, last;  // lines drawn, first > last for none
  };
  const Case cases[] = {
      {0x0607, true, 12, 15},  // the underline of the colour adapter, stretched
      {0x0607, false, 1, 0},   // off phase
      {0x2000, true, 1, 0},    // hidden
      {0x0007, true, 0, 15},   // full block
      {0x0D0E, true, 13, 14},  // already in 16-line units
      {0x0706, true, 1, 0},    // start after end: none
  };
  for (const Case& c : cases) {
    auto m = TextMachine();
    PutCell(*m, 5, 3, ' ', 0x1E);
    m->cursor_x = 5;
    m->cursor_y = 3;
    m->cursor_shape = c.shape;
    dos::Image img = dos::RenderScreen(*m, c.blink_visible);
    for (int y = 0; y < 16; ++y) {
      bool drawn = y >= c.first && y <= c.last;
      for (int x = 0; x < 9; ++x)
        ASSERT_EQ(CellPixel(img, 5, 3, x, y), drawn ? kYellow : kBlue)
            << "shape " << std::hex << c.shape << std::dec << " line " << y;
    }
  }
}

}  // namespace
