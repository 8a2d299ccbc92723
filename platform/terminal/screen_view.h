// What the emulated screen looks like in terminal cells, in the colour codes
// of an output path (colour_codes.h).
//
// Text mode: each of the 80 x 25 cells of the VGA's picture (picture.h) is
// its code page 437 glyph in its colours; a blinking cell blinks. The cursor
// is an underline for the normal shape (the bottom quarter of the cell),
// the lower half for taller shapes that start in the lower half, a block
// for the rest.
//
// Graphics modes are scaled into the same 80 x 25 cells, each cell two half
// cells one above the other. Which DAC entry each half cell shows is the
// rule of half_cells.h: a thin stroke wins over the background it lies on,
// and the entries alone decide, so that a palette change alone changes no
// choice (and in the palette paths no cell). How the two halves are drawn
// depends on the path:
//
//  - with half blocks: an upper half block (▀) in the upper colour on the
//    lower one, a lower half block (▄) the other way round where only the
//    lower colour can be a foreground (16 colours: bright ones), a blank
//    or a full block where both halves are the same;
//  - without them (ASCII): a blank in the colour most of the whole cell has;
//  - in monochrome: a character of the ramp " .:-=+*#%@" by the brightness
//    of that colour.
//
// In the palette modes the view also says which colour each of the
// terminal's palette slots should hold, and which slots the cells use.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "platform/core/machine.h"
#include "platform/render/picture.h"
#include "platform/terminal/colour_codes.h"
#include "platform/terminal/half_cells.h"

namespace dos {

struct TermCell {
  uint8_t ch = ' ';  // code page 437 byte
  bool blink = false;
  uint32_t fg = kAnyColour, bg = 0;  // colour codes; fg kAnyColour for a blank
  bool operator==(const TermCell&) const = default;
};

enum class CursorShape : uint8_t { kHidden, kUnderline, kHalf, kBlock };

struct TermView {
  std::array<TermCell, kCells> cells{};
  CursorShape cursor = CursorShape::kHidden;
  int cursor_x = 0, cursor_y = 0;
  // Palette modes: the colour (0xRRGGBB) each slot should hold, and the
  // slots the cells show.
  std::array<uint32_t, 256> palette{};
  std::bitset<256> palette_used;
  // The codes of the picture's palette and the half cells' entries of its
  // pixels, kept from frame to frame.
  PaletteCodes codes;
  CellEntryCache entries;
};

struct ViewStyle {
  ColourMode colours = ColourMode::kTrueColour;
  bool half_blocks = true;  // the glyph encoding has ▀ and ▄
  // 16 colours (k16, kPalette16): the terminal shows the blink attribute as
  // a bright background (iCE colour), so backgrounds are 0..15 and nothing
  // blinks.
  bool ice_colour = false;
};

void ComposeView(const Picture& picture, const ViewStyle& style, TermView& view);

// Brings a picture and its view up to date with the machine's screen, doing
// only what its change needs (PictureSource::Compare: nothing, the palette,
// or all of it); `source` keeps what they were composed from.
void ComposeViewOf(const Machine& m, PictureSource& source, Picture& picture,
                   const ViewStyle& style, TermView& view);

// The lowest row (0-based) that shows anything: a glyph that is not blank or
// a background that is not black; -1 when the whole screen is black.
int LastUsedRow(const Picture& picture);
// Whether a row (0-based) shows anything; every row of a graphics mode does.
bool RowUsed(const Picture& picture, int row);

}  // namespace dos
