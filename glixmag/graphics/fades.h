// Palette fades. Every change of screen darkens the DAC to black, redraws
// while it is black and brightens back to the saved colours. The fades work on
// the DAC alone, so they serve the text screen and the graphics modes alike.
#pragma once

#include <cstdint>

namespace glix {

// 256 entries of red, green, blue (6-bit values) in DAC order.
extern uint8_t SavedPalette[768];

void SavePalette();      // DAC 0..255 into SavedPalette, no retrace wait
void FadeOut();          // 64 retrace-paced steps; entries 1..255 down by one a step
void BlackOutPalette();  // one retrace, then every entry black
void FadeIn();           // 64 retrace-paced steps; every entry up towards SavedPalette

// SavePalette, FadeOut, BlackOutPalette: the first half of every screen change.
void FadeOutSequence();

}  // namespace glix
