// The plasma cloud: a random fractal of 192 colour levels on the 320 x 200
// screen of mode 13h, its palette rotated until the user quits.
//
// The cloud is built by midpoint subdivision: the four corners get random
// levels, then every rectangle sets the midpoints of its edges to the mean of
// their ends, moved at random by up to the edge's length, and its centre to
// the mean of its corners, and is cut into four. A key pressed meanwhile
// stops the build where it is; the pixels not yet reached keep level 0,
// which shows as grey. The picture is kept in kPlasmaCacheName (64000 bytes,
// row by row) and read back on the next run, unless the program was started
// with an argument; the magazine deletes it when it quits.
#pragma once

#include <cstdint>

namespace glix {

constexpr int kPlasmaWidth = 320;
constexpr int kPlasmaHeight = 200;
constexpr int kPlasmaBytes = kPlasmaWidth * kPlasmaHeight;
constexpr uint8_t kPlasmaStartSpeed = 20;
constexpr const char kPlasmaCacheName[] = "PLASMA.IMG";

// Milliseconds between two colour steps; Up lowers it, Down raises it. It
// holds from one run of the effect to the next.
extern uint8_t Speed;

// Mode 13h, the picture (from the cache or built), the colour cycling until
// Esc, q or Q; back in the start-up text mode with that key taken.
void RunPlasma();

// The 256 entries of red, green and blue. Levels 1-192 run from white through
// blue, green and purple back to blue; a few components are over 63 and show
// through the DAC's six bits.
void BuildPlasmaPalette(uint8_t (&palette)[768]);

// A new cloud into the 320 x 200 frame, which must hold zeros.
void ComputeCloud(uint8_t* frame);

// One colour step: levels 1-192 move down two entries, round the ring.
void RotatePlasmaPalette(uint8_t (&palette)[768]);

}  // namespace glix
