// Colour reduction and the SGR writer of the output paths.
#include "platform/terminal/colour_codes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/render/picture.h"

namespace dos {
namespace {

TEST(Colours, Xterm256PicksTheNearestEntry) {
  struct Case {
    uint32_t rgb;
    int index;
  } cases[] = {
      {0x000000, 16},  {0xFFFFFF, 231}, {0xFF0000, 196}, {0x0000AA, 19},
      {0x808080, 244}, {0xAAAAAA, 248}, {0x555555, 240}, {0x55FF55, 83},
  };
  for (const Case& c : cases) EXPECT_EQ(Xterm256(c.rgb), c.index) << std::hex << c.rgb;
}

// The PC's own colours map to themselves; brown stays brown and dark grey
// stays dark grey (the Linux console turned them red and light grey when
// it got 256-colour codes); a background is one of the eight dark ones.
TEST(Colours, SixteenColoursKeepThePcsColours) {
  for (int c = 0; c < 16; ++c) EXPECT_EQ(Nearest16(TextColourRgb(c)), c) << c;
  EXPECT_EQ(TextColourRgb(6), 0xAA5500u);
  EXPECT_EQ(Nearest16(0x996600), 6);
  CellCodes bar = ReduceColours(ColourMode::k16, TextColourRgb(15), TextColourRgb(4));
  EXPECT_EQ(bar.fg, 15u);
  EXPECT_EQ(bar.bg, 4u);
  EXPECT_EQ(ReduceColours(ColourMode::k16, kAnyColour, TextColourRgb(9)).bg, 1u)
      << "bright blue behind is blue";
}

TEST(Colours, DacComponentsToEightBits) {
  EXPECT_EQ(DacRgb({63, 0, 42}), 0xFF00AAu);
  EXPECT_EQ(DacRgb({21, 1, 32}), 0x550482u);
}

std::string Sgr(ColourMode mode, std::initializer_list<CellCodes> cells, bool blink = false) {
  SgrState s;
  std::string out;
  for (const CellCodes& c : cells) AppendSgr(mode, c.fg, c.bg, blink, s, out);
  return out;
}

// What each path sends for a run of cells: nothing where the codes stay, an
// attribute turned off by a reset that sets the rest again.
TEST(Colours, SgrSendsOnlyWhatChanges) {
  struct Case {
    const char* what;
    ColourMode mode;
    std::initializer_list<CellCodes> cells;
    const char* sgr;
  } cases[] = {
      {"24-bit",
       ColourMode::kTrueColour,
       {{0xFFFF55, 0x0000AA}, {0xFFFF55, 0x0000AA}},
       "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {"256, background only",
       ColourMode::k256,
       {{229, 19}, {kAnyColour, 19}, {229, 16}},
       "\x1b[0;38;5;229;48;5;19m\x1b[48;5;16m"},
      {"16: bright on, then off",
       ColourMode::k16,
       {{7, 0}, {15, 4}, {7, 4}},
       "\x1b[0;37;40m\x1b[1;41m\x1b[0;37;41m"},
      {"16: a blank keeps bold",
       ColourMode::k16,
       {{14, 1}, {kAnyColour, 1}, {14, 1}},
       "\x1b[0;1;33;44m"},
      {"mono: reverse, then plain bold",
       ColourMode::kMono,
       {{kMonoNormal, kMonoReverse}, {kMonoBold, kMonoPlain}},
       "\x1b[0;7m\x1b[0;1m"},
      {"palette slots as 256", ColourMode::kPalette256, {{63, 4}}, "\x1b[0;38;5;63;48;5;4m"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sgr(c.mode, c.cells), c.sgr) << c.what;
}

// The count the renderer plans with is what the writer then writes, and it
// leaves the same state behind: random runs of codes (colours of every
// length, blanks, blinking cells) on every path.
TEST(Colours, SgrBytesCountsWhatPutSgrWrites) {
  const ColourMode modes[] = {ColourMode::kTrueColour, ColourMode::k256,
                              ColourMode::kPalette256, ColourMode::k16,
                              ColourMode::kPalette16,  ColourMode::kMono};
  uint32_t seed = 26;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (ColourMode mode : modes) {
    SgrState written, counted;
    for (int i = 0; i < 4000; ++i) {
      const bool rgb = mode == ColourMode::kTrueColour;
      const uint32_t r = next();
      // Few distinct codes, so that runs repeat and change one side at a time.
      uint32_t fg =
          rgb ? (r & 0x0F0F0F) * (r % 3 == 0 ? 17 : 1) : r % (mode == ColourMode::k16 ? 16 : 256);
      uint32_t bg = rgb ? (next() & 0x0F030F) * 5 : next() % (mode == ColourMode::k16 ? 8 : 256);
      if (mode == ColourMode::kMono) {
        fg = r % 2 ? kMonoBold : kMonoNormal;
        bg = next() % 2 ? kMonoReverse : kMonoPlain;
      }
      if (r % 7 == 0) fg = kAnyColour;
      const bool blink = r % 29 == 0;
      char out[kMaxSgrBytes];
      const size_t bytes = static_cast<size_t>(PutSgr(mode, fg, bg, blink, written, out) - out);
      ASSERT_EQ(SgrBytes(mode, fg, bg, blink, counted), bytes)
          << static_cast<int>(mode) << " " << i;
      ASSERT_TRUE(counted.known == written.known && counted.blink == written.blink &&
                  counted.fg == written.fg && counted.bg == written.bg);
    }
  }
}

// The codes of a palette's entries are the searches' answers for their
// colours, however many colours come and go through the same entries (each
// entry's code is found again once its colour changes).
TEST(Colours, PaletteCodesAreTheSearchesAnswers) {
  std::mt19937 random(7);
  PaletteCodes codes;
  std::array<uint32_t, 256> rgb{};
  for (int round = 0; round < 64; ++round) {
    for (uint32_t& c : rgb) c = random() & 0xFFFFFF;
    if (round % 2 == 1) rgb[0] = 0x808080;  // one that comes back
    codes.Use(rgb);
    for (size_t e = 0; e < rgb.size(); ++e) {
      const uint8_t entry = static_cast<uint8_t>(e);
      ASSERT_EQ(codes.Xterm256(entry), Xterm256(rgb[e])) << std::hex << rgb[e];
      ASSERT_EQ(codes.Nearest16(entry), Nearest16(rgb[e])) << std::hex << rgb[e];
      ASSERT_EQ(codes.NearestDark8(entry), NearestDark8(rgb[e])) << std::hex << rgb[e];
    }
  }
}

}  // namespace
}  // namespace dos
