// The credits scroller: the credit lines in rainbow colours, drawn from the
// ROM's 8 x 8 character shapes into the bottom of a square 256 x 256 frame
// one pixel row a retrace, and scrolled up, round and round until a key.
#pragma once

#include <cstdint>

#include "glixmag/content/credit_lines.h"

namespace glix {

constexpr int kCreditsSize = 256;     // pixels a row and rows
constexpr int kCreditsDrawRow = 254;  // where each glyph row is drawn
constexpr int kCreditsFrameRows = 8;  // glyph rows a line
constexpr int kCreditsScrollBytes = kCreditsSize * (kCreditsSize - 1);  // rows 1-255

// The tweaked mode: mode 13h reprogrammed to 256 x 256, each row on two scan
// lines, with the default palette of mode 13h.
void LoadTweakedMode();

// The scroller until a key is waiting (the key is left in the queue); then
// text mode 3.
void RunCredits();

// Glyph row b (0..7) of credit line a into row 254 of the frame, centred; a
// set bit is a pixel of colour a + b + 32 + its column in the glyph.
void DrawCreditRow(const CreditLine& line, int a, int b, uint8_t* frame);

// One frame's work: glyph row b of credit line a drawn, then the whole frame
// moved up one row.
void CreditsFrame(int a, int b, uint8_t* frame);

}  // namespace glix
