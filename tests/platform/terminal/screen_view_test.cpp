// The terminal and the pictures (window, PNG dumps) draw from one picture of
// the VGA: the cases where the hosts once disagreed give the same colours.
#include "platform/terminal/screen_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/render.h"
#include "platform/terminal/half_cells.h"

namespace dos {
namespace {

struct Shown {
  TermView term;
  Image on, off;  // the picture at both phases of the blink signal
};

Shown Show(const Machine& m) {
  Shown s;
  Picture p;
  ComposePicture(m, p);
  ComposeView(p, ViewStyle{ColourMode::kTrueColour, true}, s.term);
  RenderPicture(p, true, s.on);
  RenderPicture(p, false, s.off);
  return s;
}

uint32_t At(const Image& img, int x, int y) {
  return img.pixels[static_cast<size_t>(y * img.width + x)];
}

// '*' in attribute CFh. The glyph's dots: row 6 of the 8 x 16 star, dot 3.
constexpr int kGlyphX = 3, kGlyphY = 6, kBackX = 0, kBackY = 0;

TEST(OnePicture, BlinkOffGivesTheSameBrightBackgroundEverywhere) {
  auto m = std::make_unique<Machine>();
  m->attrc[0x10] = 0x04;  // blink off
  m->cells[0] = '*', m->cells[1] = 0xCF;
  Shown s = Show(*m);
  EXPECT_EQ(s.term.cells[0].bg, 0xFF5555u);
  EXPECT_EQ(s.term.cells[0].fg, 0xFFFFFFu);
  EXPECT_FALSE(s.term.cells[0].blink);
  for (const Image* img : {&s.on, &s.off}) {
    EXPECT_EQ(At(*img, kBackX, kBackY), s.term.cells[0].bg);
    EXPECT_EQ(At(*img, kGlyphX, kGlyphY), s.term.cells[0].fg) << "no blinking";
  }
}

TEST(OnePicture, BlinkOnGivesTheDarkBackgroundAndABlinkingGlyph) {
  auto m = std::make_unique<Machine>();
  m->cells[0] = '*', m->cells[1] = 0xCF;
  Shown s = Show(*m);
  EXPECT_EQ(s.term.cells[0].bg, 0xAA0000u);
  EXPECT_TRUE(s.term.cells[0].blink);
  EXPECT_EQ(At(s.on, kBackX, kBackY), 0xAA0000u);
  EXPECT_EQ(At(s.on, kGlyphX, kGlyphY), 0xFFFFFFu);
  EXPECT_EQ(At(s.off, kGlyphX, kGlyphY), 0xAA0000u) << "hidden in the off phase";
}

// Mode 12h with palette registers pointed elsewhere: colour 5 above, colour
// 9 below, shown as yellow and red.
TEST(OnePicture, Mode12hWithRemappedPaletteRegisters) {
  auto m = std::make_unique<Machine>();
  m->mode = kMode12h;
  m->attrc[5] = 0x3E;
  m->attrc[9] = 0x04;
  for (int y = 0; y < 480; ++y)
    for (int b = 0; b < 80; ++b) {
      size_t at = static_cast<size_t>(y * 80 + b);
      m->planes[0][at] = 0xFF;
      m->planes[y < 240 ? 2 : 3][at] = 0xFF;
    }
  Shown s = Show(*m);
  EXPECT_EQ(s.term.cells[0].bg, 0xFFFF55u);  // yellow above and below: a blank
  EXPECT_EQ(At(s.on, 0, 0), s.term.cells[0].bg);
  EXPECT_EQ(s.term.cells[24 * 80 + 79].bg, 0xAA0000u);
  EXPECT_EQ(At(s.on, 639, 479), s.term.cells[24 * 80 + 79].bg);
}

// The half-cell rule in mode 13h (4 x 4 pixels a half cell): a 1-pixel
// stroke on a background wins; where two entries are as common in the
// picture, the one that covers most of the half cell.
TEST(HalfCells, AThinStrokeWinsAndEquallyCommonEntriesVote) {
  auto m = std::make_unique<Machine>();
  m->mode = kMode13h;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t& px = m->frame[static_cast<size_t>(y * 320 + x)];
      // Upper half: a line on black. Lower half: entries 1 and 2, each on
      // three columns of four in turn, as common as each other.
      if (y < 100) {
        px = x == 5 ? 15 : 0;
      } else {
        px = (x % 4 == 3) == (y < 150) ? 2 : 1;
      }
    }
  Picture p;
  ComposePicture(*m, p);
  CellEntries e;
  ChooseCellEntries(p, e);
  EXPECT_EQ(e.halves[1], 15) << "the line in column 1";
  EXPECT_EQ(e.halves[0], 0);
  EXPECT_EQ(e.halves[2], 0);
  EXPECT_EQ(e.halves[25 * 80], 1) << "three columns of four: entry 1";
  EXPECT_EQ(e.halves[40 * 80], 2) << "and below, entry 2";
  EXPECT_EQ(e.wholes[1], 15);
}

// The entries a view keeps are those of the picture's pixels as they are: a
// palette change reuses them, new pixels or a new mode are chosen again, and
// a view composed once in each of two paths shows each path's codes.
TEST(HalfCells, AViewKeepsTheEntriesOfItsPixelsOnly) {
  auto m = std::make_unique<Machine>();
  m->mode = kMode13h;
  m->frame[5] = 15;  // a dot in the first half cell of column 1
  Picture p;
  ComposePicture(*m, p);
  CellEntries fresh;
  CellEntryCache cache;
  auto same = [&](const Picture& picture) {
    ChooseCellEntries(picture, fresh);
    const CellEntries& kept = cache.For(picture);
    return kept.halves == fresh.halves && kept.wholes == fresh.wholes;
  };
  EXPECT_TRUE(same(p)) << "the first picture";
  m->dac[15] = {63, 0, 0};
  ComposePicture(*m, p);
  EXPECT_TRUE(same(p)) << "a palette change";
  m->dac[15] = {0, 63, 0};
  ComposePalette(*m, p);
  EXPECT_TRUE(same(p)) << "a palette change, the pixels kept with their number";
  const size_t by_hand = 320 * 100 + 160;  // a half cell of its own
  p.pixels[by_hand] = p.pixels[by_hand + 1] = p.pixels[by_hand + 320] = 15;
  p.pixels_id.value = 0;
  EXPECT_TRUE(same(p)) << "pixels changed by hand, without a number";
  EXPECT_EQ(cache.For(p).halves[25 * 80 + 40], 15);
  m->frame[5] = 0;
  m->frame[320 * 199 + 319] = 9;
  ComposePicture(*m, p);
  EXPECT_TRUE(same(p)) << "other pixels";
  EXPECT_EQ(cache.For(p).halves[1], 0);
  EXPECT_EQ(cache.For(p).halves[49 * 80 + 79], 9);
  m->mode = kMode12h;
  m->planes[0][0] = 0x80;
  ComposePicture(*m, p);
  EXPECT_TRUE(same(p)) << "another mode";

  // One view through the 24-bit path, then the same view through 16 colours:
  // the cells are the second path's.
  TermView view, sixteen;
  ComposeView(p, ViewStyle{ColourMode::kTrueColour, true}, view);
  ComposeView(p, ViewStyle{ColourMode::k16, true}, view);
  ComposeView(p, ViewStyle{ColourMode::k16, true}, sixteen);
  EXPECT_TRUE(view.cells == sixteen.cells);
}

}  // namespace
}  // namespace dos
