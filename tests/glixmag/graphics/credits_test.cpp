// The credits: the shipped lines, a glyph row's place and colours, the
// scroll round the list, and the key that ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "glixmag/content/credit_lines.h"
#include "glixmag/graphics/credits.h"
#include "platform/core/machine.h"
#include "platform/core/vga.h"
#include "platform/headless/headless_host.h"
#include "tests/platform/headless/run_on.h"

namespace glix {
namespace {

using dos::testing::RunOn;
using Frame = std::array<uint8_t, 65536>;

TEST(Credits, ShippedLinesAreThirtyTextsAndAGapAtTheEnd) {
  int with_text = 0;
  for (int i = 0; i < kCreditLineCount; ++i) {
    const CreditLine& line = CreditLines[i];
    if (line.length == 0) continue;
    ++with_text;
    EXPECT_GE(line.length, 6) << i;
    EXPECT_LE(line.length, 27) << i;
    for (int p = 0; p < line.length; ++p) {
      EXPECT_GE(line.text[p], 32) << i;
      EXPECT_LE(line.text[p], 126) << i;
    }
    EXPECT_LT(i, kCreditLineCount - 8) << "the last eight lines are empty";
  }
  EXPECT_EQ(with_text, 30);
  EXPECT_EQ(std::string(CreditLines[0].text, CreditLines[0].length), "GLiXmag issue six");
}

CreditLine LineOf(const std::string& text) {
  CreditLine line{};
  line.length = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), line.text);
  return line;
}

// Columns of row 254 that hold something other than the fill.
std::vector<int> Drawn(const Frame& f, uint8_t fill) {
  std::vector<int> xs;
  for (int x = 0; x < 256; ++x)
    if (f[254 * 256 + x] != fill) xs.push_back(x);
  return xs;
}

std::vector<int> Span(int first, int last) {
  std::vector<int> xs;
  for (int x = first; x <= last; ++x) xs.push_back(x);
  return xs;
}

// The underscore's bottom row is solid: a line of them shows its whole width.
TEST(Credits, GlyphRowsAreCentredInColoursThatRunDiagonally) {
  struct Case {
    std::string text;
    int a, b;
    std::vector<int> columns;
    int first_colour;
  } cases[] = {
      {std::string(30, '_'), 3, 7, Span(8, 247), 42},
      {"_", 3, 7, Span(124, 131), 42},
      {"_", 44, 7, Span(124, 131), 83},
      {"A", 0, 0, {126, 127}, 34},  // the top row of A is 30h
      {"_", 3, 0, {}, 0},
      {"", 3, 7, {}, 0},
  };
  for (const Case& c : cases) {
    Frame f;
    f.fill(0xEE);  // pixels of clear bits are left alone
    DrawCreditRow(LineOf(c.text), c.a, c.b, f.data());
    EXPECT_EQ(Drawn(f, 0xEE), c.columns) << c.text;
    for (int x : c.columns)
      EXPECT_EQ(f[254 * 256 + x], c.first_colour + (x - c.columns[0]) % 8) << c.text << " " << x;
    EXPECT_EQ(std::count(f.begin(), f.end(), 0xEE), 65536 - static_cast<long>(c.columns.size()))
        << "only those pixels of row 254";
  }
}

bool RowsEqual(const dos::Machine& x, const dos::Machine& y, int first, int last) {
  return std::equal(x.frame.begin() + first * 256, x.frame.begin() + (last + 1) * 256,
                    y.frame.begin() + first * 256);
}

bool RowsBlank(const dos::Machine& m, int first, int last) {
  return std::all_of(m.frame.begin() + first * 256, m.frame.begin() + (last + 1) * 256,
                     [](uint8_t v) { return v == 0; });
}

// One frame a retrace: frame k (1, 2, ...) is drawn as the retrace that ends
// at (k - 1) x 14286 + 1000 microseconds is over. After frame 24 line 2, the
// first empty one, has given eight blank rows; 360 frames take the list
// round, and frame 361 leaves the bottom of the screen as frame 1 did.
TEST(Credits, ScrollsOneRowARetraceRoundTheList) {
  dos::HeadlessHost host("@5 snap:f1 @330 snap:f24 @5150 snap:f361 @5200 Esc");
  RunOn(host, [] { RunCredits(); });
  const dos::Machine& f1 = *host.Find("f1")->machine;
  const dos::Machine& f24 = *host.Find("f24")->machine;
  const dos::Machine& f361 = *host.Find("f361")->machine;
  EXPECT_EQ(f1.mode, dos::kModeTweaked);
  EXPECT_FALSE(RowsBlank(f1, 253, 253));
  EXPECT_TRUE(RowsBlank(f1, 0, 252));
  EXPECT_TRUE(RowsBlank(f1, 254, 255));

  EXPECT_TRUE(RowsBlank(f24, 246, 253));
  EXPECT_FALSE(RowsBlank(f24, 238, 245));  // line 1

  EXPECT_TRUE(RowsEqual(f1, f361, 189, 255));
  EXPECT_FALSE(RowsBlank(f361, 0, 188));
  // The palette is mode 13h's: the colours 32-90 are its rainbow.
  EXPECT_EQ(f1.dac[32].b, 63);
  EXPECT_EQ(f1.dac[32].r, 0);
}

// Watches the frame at each look for a key, which the scroller makes after a
// frame's scroll.
struct FrameWatch : dos::HeadlessHost {
  using HeadlessHost::HeadlessHost;
  void Wait(dos::Machine& m, int64_t until_us, bool wake_on_input) override {
    if (wake_on_input && m.mode == dos::kModeTweaked) {
      ++looks;
      last = m.frame;
    }
    HeadlessHost::Wait(m, until_us, wake_on_input);
  }
  int looks = 0;
  Frame last{};
};

// A key at 100 ms comes during the wait for frame 8 (line 0's glyph row 7,
// the g's tail): that frame is drawn and scrolled, and the scroller ends with
// the key still queued.
TEST(Credits, AKeyEndsItAfterThatFramesScrollAndStaysQueued) {
  FrameWatch host("@100 'x' @2000 snap:later");
  RunOn(host, [] {
    RunCredits();
    EXPECT_EQ(dos::VideoMode(), dos::kModeText);
  });
  EXPECT_EQ(host.looks, 8);
  auto row_blank = [&](int row) {
    return std::all_of(host.last.begin() + row * 256, host.last.begin() + row * 256 + 256,
                       [](uint8_t v) { return v == 0; });
  };
  EXPECT_FALSE(row_blank(253));
  EXPECT_TRUE(row_blank(254));
  const dos::Machine& end = *host.final_machine;
  ASSERT_EQ(end.keyboard.queue.size(), 1u);
  EXPECT_EQ(end.keyboard.queue[0].ch, 'x');
  EXPECT_LT(end.now_us, 7 * 14286 + 1000 + 14286);
}

}  // namespace
}  // namespace glix
