// Turns screen views into the bytes that bring a terminal up to date.
//
// The renderer keeps a copy of what the terminal shows. A flush compares the
// new view with it cell by cell and writes only the cells that changed: the
// cursor is moved only where the next changed cell is not where the terminal
// cursor already stands (a short gap of unchanged cells in the same colours
// is written over instead when that is shorter than a move), and SGR colour
// codes are sent only when they differ from the terminal's current ones. The
// whole update is wrapped in synchronized-update mode (DEC 2026) so that the
// terminal shows it at once. When nothing changed, nothing is written.
//
// Every cell is written as the UTF-8 form of its code page 437 glyph, so no
// byte of the screen reaches the terminal as a control code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/screen_view.h"

namespace dos {

enum class ColourDepth : uint8_t { kTrueColour, k256 };

// 24-bit colour when COLORTERM announces it ("truecolor", "24bit").
ColourDepth ColourDepthFor(const char* colorterm);

// Nearest entry of the xterm 256-colour palette (the 6 x 6 x 6 cube and the
// grey ramp, 16..255).
int Xterm256(uint32_t rgb);

class ScreenRenderer {
 public:
  explicit ScreenRenderer(ColourDepth depth = ColourDepth::kTrueColour) : depth_(depth) {}

  // The terminal's contents, colours and cursor are unknown (at start, after
  // a clear or a resize): the next flush repaints everything.
  void Invalidate();

  // Appends to `out` what turns the terminal's contents into `view`.
  void Flush(const TermView& view, std::string& out);

  // What the terminal shows, as far as this renderer wrote it.
  const TermView& Shown() const { return shown_; }

  // Counts of the last flush.
  int cells_written = 0;
  int cells_skipped = 0;

 private:
  struct Sgr {
    bool known = false;
    bool blink = false;
    uint32_t fg = 0, bg = 0;  // terminal colour codes (RGB or palette index)
  };
  uint32_t Code(uint32_t rgb) const;
  bool SameSgr(const TermCell& c) const;
  void SetSgr(const TermCell& c, std::string& out);
  void MoveTo(const TermView& view, int row, int col, std::string& out);
  void PutCell(const TermCell& c, std::string& out);
  void PlaceCursor(const TermView& view, std::string& out);

  ColourDepth depth_;
  TermView shown_;
  bool valid_ = false;
  Sgr sgr_;
  bool cursor_known_ = false;  // the terminal cursor stands at cur_row_, cur_col_
  int cur_row_ = 0, cur_col_ = 0;
  int cursor_state_ = -1;  // shown: -1 unknown, 0 hidden, 1 underline, 2 block
};

}  // namespace dos
