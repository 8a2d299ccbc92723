#include "glixmag/graphics/sand.h"

#include <cstdint>
#include <cstring>

#include "glixmag/shell/random.h"
#include "platform/core/console.h"
#include "platform/core/vga.h"

namespace glix {

SandField Sand;

namespace {

constexpr int kStartHeight = 6400;  // 400 pixels, in sixteenths
constexpr int kLeftmostSlide = 8;   // no slide to the left from here or further left
constexpr int kRightmostSlide = 632;
constexpr int kRowBytes = 80;
constexpr uint8_t kEscMake = 1;

// Frames between two retraces. A frame costs well under a microsecond now; on
// a 486 it took about a ten-thousandth of a second, and this many frames a
// retrace (about 9000 a second) keeps the grains falling as fast as they did
// there, the screen being shown once a retrace. Once the piles reach the pour
// height every grain lands at once and slides far, and a frame costs over a
// hundred microseconds: then the frames stop for the retrace after about
// kFrameBudgetMs, as a 486 slowed down, rather than taking the whole processor.
constexpr int kFramesPerRetrace = 128;
constexpr int kFrameBudgetMs = 2;
constexpr int kFramesBetweenClockLooks = 8;

void PourNewGrain(int s) { Sand.grains[Sand.count++] = {Sand.pour, kStartHeight, s}; }

int RandomPourColumn() { return 30 + Random(600); }

// True when the grain moved to a column on this side (-1 left, +1 right).
bool SlideTo(Grain& g, int side) {
  if (side < 0 && g.x <= kLeftmostSlide) return false;
  if (side > 0 && g.x >= kRightmostSlide) return false;
  for (int k = 1; k <= g.s; ++k) {
    int column = g.x + side * k;
    if (Sand.columns[column] + 1 < g.h) {
      g.x = column;
      g.h = Sand.columns[column] + 1;
      return true;
    }
  }
  return false;
}

// One pixel through mode 12h's write mode 2: the bit mask picks the pixel in
// its byte, the read loads the latches that keep the other seven.
void Paint(int x, int h, int colour) {
  if (h > kSandRows) return;  // above the top row
  uint32_t offset = static_cast<uint32_t>((kSandRows - h) * kRowBytes + x / 8);
  dos::OutPort(0x3CE, 8);
  dos::OutPort(0x3CF, static_cast<uint8_t>(0x80 >> (x % 8)));
  dos::ReadVideoByte(offset);
  dos::WriteVideoByte(offset, static_cast<uint8_t>(colour));
}

}  // namespace

void SlideGrain(Grain& g) {
  for (;;) {
    int first = Random(2) == 0 ? -1 : 1;
    if (!SlideTo(g, first) && !SlideTo(g, -first)) return;
  }
}

void StartSand() {
  dos::SetVideoMode(dos::kMode12h);
  Randomize();
  // Greys 3..63 in DAC entries 0-15, each shown by the colour of its number.
  dos::OutPort(0x3C8, 0);
  for (uint8_t i = 0; i < 16; ++i) {
    uint8_t grey = static_cast<uint8_t>(4 * i + 3);
    for (int component = 0; component < 3; ++component) dos::OutPort(0x3C9, grey);
    dos::OutPort(0x3C0, i);
    dos::OutPort(0x3C0, i);
  }
  dos::OutPort(0x3C0, 0x30);  // the display back on
  dos::OutPort(0x3C4, 2);     // map mask: all planes
  dos::OutPort(0x3C5, 0x0F);
  dos::OutPort(0x3CE, 5);  // write mode 2, the other mode bits kept
  dos::OutPort(0x3CF, static_cast<uint8_t>(dos::InPort(0x3CF) | 0x02));
  std::memset(&Sand, 0, sizeof Sand);
  Sand.pour = RandomPourColumn();
  PourNewGrain(1);
}

void SandFrame() {
  for (int i = 0; i < Sand.count; ++i) {
    Grain& g = Sand.grains[i];
    g.h -= g.s;
    if (g.h / 16 > Sand.columns[g.x]) continue;  // still falling
    g.h = Sand.columns[g.x] + 1;
    SlideGrain(g);
    Sand.columns[g.x] = g.h;
    Paint(g.x, g.h, 17 - 2 * g.s);
    g = Sand.grains[--Sand.count];  // the last one takes the slot, unvisited
  }
  while (Sand.count < kGrainsInFlight) PourNewGrain(1 + Random(8));
  if (Random(10000) > 9997) Sand.pour = RandomPourColumn();
  ++Sand.frames;
}

void RunSand() {
  StartSand();
  int frames = 0;
  int64_t batch_ms = dos::NowMs();
  for (;;) {
    SandFrame();
    if (dos::InPort(0x60) == kEscMake) break;
    ++frames;
    bool over_budget =
        frames % kFramesBetweenClockLooks == 0 && dos::NowMs() - batch_ms >= kFrameBudgetMs;
    if (frames == kFramesPerRetrace || over_budget) {
      dos::WaitRetraceStart();
      frames = 0;
      batch_ms = dos::NowMs();
    }
  }
  dos::SetVideoMode(dos::kModeText);
}

}  // namespace glix
