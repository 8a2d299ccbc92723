// One way of drawing the screen on a terminal: the pieces a host (or a BBS
// door) picks from, each on its own.
#pragma once

#include <cstdint>

#include "platform/terminal/colour_codes.h"
#include "platform/terminal/glyph_encoding.h"

namespace dos {

// How the cursor's visibility and shape are set.
enum class CursorControl : uint8_t {
  kNone,        // not at all (VT100, ANSI.SYS): it stays where the program's cursor is
  kVisibility,  // shown and hidden (DECTCEM, ?25), one shape
  kXterm,       // DECTCEM and DECSCUSR (CSI n SP q): underline or block
  kLinux,       // DECTCEM and the console's CSI ? n c: underline, lower half or block
};

// DECTCEM: the cursor shown and hidden.
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";
// DEC mode 2026: a synchronized update begun and ended.
constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";

struct OutputPath {
  ColourMode colours = ColourMode::kTrueColour;
  GlyphEncoding glyphs = GlyphEncoding::kUtf8;
  CursorControl cursor = CursorControl::kXterm;
  bool synchronized_updates = true;  // DEC mode 2026 around each frame
  // Writing the bottom-right cell scrolls the screen (ANSI.SYS and the BBS
  // terminals wrap at once): it is written one column early and moved into
  // place by inserting a character before it (CSI @).
  bool last_cell_scrolls = false;
  // The sixteen palette slots (kPalette16) are set with an OSC 4 for each
  // slot, numbered in ANSI order, and given back with OSC 104, as CTerm
  // terminals (SyncTERM) take them, instead of the Linux console's ESC ] P
  // and ESC ] R.
  bool palette16_osc4 = false;
};

}  // namespace dos
