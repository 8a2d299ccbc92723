// The sand: the slide rule, the grains in flight, the painted piles and their
// colours, and the keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "glixmag/graphics/sand.h"
#include "platform/core/machine.h"
#include "platform/core/vga.h"
#include "platform/headless/headless_host.h"
#include "platform/render/render.h"
#include "tests/platform/headless/run_on.h"

namespace glix {
namespace {

using dos::testing::RunOn;

struct SlideCase {
  const char* name;
  std::vector<std::pair<int, int>> piles;  // (first column, height), each to the next pair
  int x, s;                                // the grain lands on column x at speed s
  int end_x, end_h;
};

// Sets the pile heights: from each pair's column up to the next pair's, the height.
void SetPiles(const std::vector<std::pair<int, int>>& piles) {
  std::memset(&Sand, 0, sizeof Sand);
  for (size_t i = 0; i < piles.size(); ++i) {
    int end = i + 1 < piles.size() ? piles[i + 1].first : kSandColumns;
    for (int c = piles[i].first; c < end; ++c) Sand.columns[c] = piles[i].second;
  }
}

TEST(Sand, SlideRule) {
  const SlideCase cases[] = {
      {"empty beside empty stays", {}, 300, 8, 300, 1},
      {"neighbours one lower than the grain stay", {{299, 5}, {302, 0}}, 300, 1, 300, 6},
      {"two lower slides, and again", {{299, 5}, {301, 4}, {302, 0}}, 300, 1, 302, 1},
      {"column 8 never slides left", {{7, 0}, {8, 3}}, 8, 8, 8, 4},
      {"column 8 slides right", {{7, 0}, {8, 3}, {9, 0}}, 8, 8, 9, 1},
      {"column 9 slides left", {{8, 0}, {9, 3}}, 9, 1, 8, 1},
      {"column 632 never slides right", {{600, 9}, {631, 3}, {633, 0}}, 632, 8, 632, 4},
      {"column 632 slides left", {{631, 0}, {632, 3}, {633, 0}}, 632, 8, 631, 1},
      {"column 631 slides right", {{600, 9}, {631, 3}, {632, 0}}, 631, 1, 632, 1},
      {"slow grain sees the next column only", {{290, 9}, {302, 0}}, 300, 1, 300, 10},
      {"speed 7 does not reach 8 away", {{290, 9}, {308, 0}}, 300, 7, 300, 10},
      {"speed 8 jumps 8 columns", {{290, 9}, {308, 0}}, 300, 8, 308, 1},
  };
  for (const SlideCase& c : cases) {
    for (int tries = 0; tries < 16; ++tries) {  // whichever side is tried first
      SetPiles(c.piles);
      Grain g{c.x, Sand.columns[c.x] + 1, c.s};
      SlideGrain(g);
      EXPECT_EQ(g.x, c.end_x) << c.name;
      EXPECT_EQ(g.h, c.end_h) << c.name;
    }
  }
}

int ColourAt(const dos::Machine& m, int x, int y) {
  int at = y * 80 + x / 8, bit = 7 - x % 8, c = 0;
  for (int p = 0; p < 4; ++p) c |= ((m.planes[p][at] >> bit) & 1) << p;
  return c;
}

// Every frame ends with 200 grains in flight. What has landed is painted: each
// column is filled from the floor to its pile height in odd greys, and nothing
// above it. Colour c shows DAC entry c, the grey 4c + 3.
TEST(Sand, FramesKeep200GrainsInFlightAndPaintThePiles) {
  dos::HeadlessHost host;
  RunOn(host, [] {
    StartSand();
    const dos::Machine& m = dos::M();
    EXPECT_EQ(Sand.count, 1);
    EXPECT_EQ(Sand.grains[0].s, 1);
    EXPECT_EQ(Sand.grains[0].h, 6400);
    int first_pour = Sand.pour;
    EXPECT_GE(first_pour, 30);
    EXPECT_LE(first_pour, 629);
    int landed_first = -1;
    for (int frame = 1; frame <= 20000; ++frame) {
      SandFrame();
      ASSERT_EQ(Sand.count, 200) << "frame " << frame;
      if (landed_first < 0 && Sand.columns[first_pour] > 0) landed_first = frame;
    }
    // Grains fall 1-8 sixteenths a frame from 6400: the fastest of those
    // poured in frame 1 reach the floor in frame 800.
    EXPECT_EQ(landed_first, 800);

    int painted = 0;
    for (int x = 0; x < kSandColumns; ++x) {
      int top = 480 - std::min(Sand.columns[x], 480);
      for (int y = 0; y < 480; ++y) {
        int c = ColourAt(m, x, y);
        if (y < top) {
          ASSERT_EQ(c, 0) << x << "," << y;
        } else {
          ASSERT_EQ(c % 2, 1) << x << "," << y;
          ++painted;
        }
      }
    }
    EXPECT_GT(painted, 1000);

    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(m.attrc[i], i);
      EXPECT_EQ(m.dac[i].r, 4 * i + 3);
      EXPECT_EQ(m.dac[i].b, 4 * i + 3);
    }
    dos::Image shown = dos::RenderScreen(m, true);
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(shown.pixels[0], 0x0C0C0Cu);  // background, colour 0
    for (int x = 0; x < kSandColumns; ++x)
      if (Sand.columns[x] > 0 && Sand.columns[x] <= 480) {
        int y = 480 - Sand.columns[x];
        uint32_t grey = (4u * static_cast<uint32_t>(ColourAt(m, x, y)) + 3) << 2;
        grey |= grey >> 6;
        EXPECT_EQ(shown.pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)],
                  grey << 16 | grey << 8 | grey);
      }
  });
}

// Only Esc, seen at the keyboard port, ends the effect; it and the keys
// before it stay queued.
TEST(Sand, OnlyEscEndsItAndTheKeysStayQueued) {
  dos::HeadlessHost host("@500 'x' Down @1000 snap:running Esc @2000 snap:after");
  RunOn(host, [] {
    RunSand();
    EXPECT_EQ(dos::VideoMode(), dos::kModeText);
    EXPECT_LT(dos::M().now_us, 1000000 + 20000);  // within a frame or two of the Esc
  });
  const dos::Machine& running = *host.Find("running")->machine;
  EXPECT_EQ(running.mode, dos::kMode12h);
  const dos::Machine& end = *host.final_machine;
  ASSERT_EQ(end.keyboard.queue.size(), 3u);
  EXPECT_EQ(end.keyboard.queue[0].ch, 'x');
  EXPECT_EQ(end.keyboard.queue[1].scan, 80);
  EXPECT_EQ(end.keyboard.queue[2].ch, 27);
}

}  // namespace
}  // namespace glix
