// Which DAC entry each half cell of a graphics mode shows, when the picture
// is drawn in terminal cells (screen_view.h): the one rule of every cell
// path, the terminal host's and the BBS door's.
//
// The 80 x 25 cells cover the picture evenly, each of two half cells one
// above the other (mode 13h: 4 x 4 pixels a half cell; the 256 x 256 mode:
// 3 or 4 x 5 or 6; mode 12h: 8 x 9 or 10), and every pixel of a half cell
// counts. A half cell shows the entry with the most pixels in it weighed by
// how rare that entry is in the whole picture: entry e scores
//
//     pixels of e in the half cell / pixels of e in the picture,
//
// the highest score wins, and of two equal scores the entry met first in
// reading order. So a thin stroke (a credit line's 1-pixel glyphs, a
// splash's lettering, a grain of sand) wins over the background that
// covers most of the half cell, because the background covers most of the
// picture too; where the entries are about as common as each other (the
// plasma) the rule is the plain majority. The choice looks at the entries
// only, never at their colours: a palette change (a fade, the plasma's
// colour cycling) leaves every choice as it is, and the palette paths still
// show one DAC entry per half cell. A picture gives the same choices
// whatever the path, so they can be kept with the picture.
//
// The paths without half blocks (ASCII, monochrome) show one entry a whole
// cell, chosen by the same rule over both halves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/machine.h"
#include "platform/render/picture.h"

namespace dos {

constexpr int kHalfRows = 2 * kRows;

struct CellEntries {
  std::array<uint8_t, kColumns * kHalfRows> halves{};  // row by row, 80 x 50
  std::array<uint8_t, kCells> wholes{};                // row by row, 80 x 25
};

// The entries of a graphics picture (picture.text false).
void ChooseCellEntries(const Picture& picture, CellEntries& out);

// The entries of the last picture asked for, kept with the pixels they were
// chosen from: while the pixels stay as they were (a fade, the plasma's
// colour cycling: only the palette moves) they are given again, at no cost
// for the same pixels' number (picture.h) and else at the cost of a
// comparison. A copy starts empty, as a copied view does not need them.
class CellEntryCache {
 public:
  CellEntryCache() = default;
  CellEntryCache(const CellEntryCache&) {}
  CellEntryCache& operator=(const CellEntryCache&) { return *this; }

  const CellEntries& For(const Picture& picture);

 private:
  CellEntries entries_;
  std::vector<uint8_t> pixels_;
  uint64_t pixels_id_ = 0;
  int width_ = 0, height_ = 0;
  bool kept_ = false;
};

}  // namespace dos
