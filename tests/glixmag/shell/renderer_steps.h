// The terminal renderer's figure for the plasma (not a test; part of
// glixmag_effects_bench's figures): what the terminal host does for one of
// the plasma's colour steps besides writing it, the view brought up to date
// and the renderer's flush, in CPU time, in 256 and 24-bit colour. Back to
// back, and after a sleep of the steps' 20 ms as in the effect, where the
// core has gone idle in between (which makes the same work dearer).
#pragma once

#include <cstdint>
#include <cstdio>

// On a cloud of the plasma (mode 13h pixels); a line a figure to `out`.
void PlasmaRendererSteps(FILE* out, const uint8_t* cloud);
