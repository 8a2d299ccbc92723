// The terminal renderer's figure for the plasma (not a test; part of
// glixmag_effects_bench's figures): what the terminal host does for one of
// the plasma's colour steps besides writing it, the view brought up to date
// and the renderer's flush, in CPU time. Steps back to back, or after a sleep
// as the effect's 20 ms between steps, where the core has gone idle in
// between (which makes the same work dearer).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal/colour_codes.h"

// On a cloud of the plasma (mode 13h pixels): the microseconds of 100 steps,
// `sleep_ms` apart.
std::vector<double> PlasmaStepTimes(const uint8_t* cloud, dos::ColourMode mode, int sleep_ms);
