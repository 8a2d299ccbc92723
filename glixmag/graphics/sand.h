// Falling sand on the 640 x 480 screen of mode 12h.
//
// Grains pour from one column at 400 pixels above the floor and fall at one
// of eight speeds (sixteenths of a pixel a frame). Only grains that come to
// rest are drawn, one pixel each, in a grey that is bright for slow grains
// and dark for fast ones. A grain that lands next to a column at least two
// pixels lower slides there, up to its speed in columns away, and slides on
// until it finds no lower place. There are always 200 grains in flight; now
// and then the pour column jumps. Only Esc, seen at the keyboard port, ends
// the effect; the keys stay in the queue.
#pragma once

#include <cstdint>

namespace glix {

constexpr int kGrainsInFlight = 200;
constexpr int kSandColumns = 640;
constexpr int kSandRows = 480;

struct Grain {
  int x;  // column 0..639
  int h;  // falling: sixteenths of a pixel above the floor; resting: pixels
  int s;  // speed 1..8
};

struct SandField {
  Grain grains[kGrainsInFlight];  // slots 0..count-1 are in flight
  int count;
  int columns[kSandColumns];  // pile height of each column in pixels
  int pour;                   // the column new grains start in, 30..629
  int64_t frames;             // frames run since the start
};

extern SandField Sand;

// Mode 12h and the effect until Esc is down; back in text mode 3.
void RunSand();

// The effect's start: mode 12h, the sixteen greys, the drawing setup (all
// planes, write mode 2), an empty field and its first grain.
void StartSand();

// One frame: every grain in flight falls, the ones that land are painted and
// replaced by new grains, and the pour column may move.
void SandFrame();

// Moves a grain that has come to rest at (g.x, g.h) to where it slides.
void SlideGrain(Grain& g);

}  // namespace glix
