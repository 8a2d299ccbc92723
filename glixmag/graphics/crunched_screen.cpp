#include "glixmag/graphics/crunched_screen.h"

#include "platform/core/console.h"
#include "platform/core/machine.h"

namespace glix {

namespace {

constexpr int kLastCell = dos::kCells - 1;

struct CrunchState {
  uint8_t* cells;
  uint8_t attr;
  int cell;        // current cell, 0-based buffer order
  int line_start;  // first cell of the current line
};

// Writes `count` cells of `ch`; false once the end of the screen is reached.
bool PutCells(CrunchState& s, uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) {
    if (s.cell > kLastCell) return false;
    s.cells[2 * s.cell] = ch;
    s.cells[2 * s.cell + 1] = s.attr;
    ++s.cell;
  }
  return s.cell <= kLastCell;
}

}  // namespace

void DrawCrunchedScreen(const uint8_t* image, uint16_t length) {
  if (length == 0) return;
  CrunchState s{dos::TextBuffer(), 0, 0, 0};
  int pos = 0;
  int remaining = length;
  while (remaining > 0) {
    uint8_t code = image[pos];
    int taken = 1;
    bool going = true;
    if (code <= 15) {
      s.attr = static_cast<uint8_t>((s.attr & 0xF0) | code);
    } else if (code <= 23) {
      s.attr = static_cast<uint8_t>((s.attr & 0x8F) | ((code - 16) << 4));
    } else if (code == 24) {
      s.line_start += dos::kColumns;
      s.cell = s.line_start;
      going = s.cell <= kLastCell;
    } else if (code == 25) {
      if (remaining < 2) return;
      taken = 2;
      going = PutCells(s, ' ', image[pos + 1] + 1);
    } else if (code == 26) {
      if (remaining < 3) return;
      taken = 3;
      going = PutCells(s, image[pos + 2], image[pos + 1] + 1);
    } else if (code == 27) {
      s.attr ^= 0x80;
    } else if (code >= 32) {
      going = PutCells(s, code, 1);
    }
    if (!going) return;
    pos += taken;
    remaining -= taken;
  }
}

}  // namespace glix
