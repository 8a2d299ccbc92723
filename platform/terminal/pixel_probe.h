// Whether the terminal draws pixels, and how large its cells are.
//
// Only a terminal whose TERM is xterm-like (terminal_profile.h) is asked at
// all; at start, before the device attributes query that every terminal
// answers, it is sent the kitty graphics query (a 1 x 1 image that is only
// checked, never shown), the cell and text area sizes in pixels (CSI 16 t,
// CSI 14 t) and the number of sixel colour registers (XTSMGRAPHICS). The
// answers give the protocol:
//
//   kitty images   the terminal answered the kitty query with OK (kitty,
//                  WezTerm, Ghostty, Konsole)
//   sixel          the device attributes list 4 (xterm -ti vt340, mlterm,
//                  foot, WezTerm, Konsole, Windows Terminal, iTerm2, tmux
//                  built with sixel)
//   none           neither, or no size of a cell is known (CSI 16 t, else
//                  CSI 14 t or the window size's pixel fields over its
//                  columns and rows): the cells draw the pictures
//
// Kitty images come first where a terminal has both: they take the picture
// at its own size and colours, compressed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/key_decoder.h"

namespace dos {

enum class PixelProtocol : uint8_t { kNone, kSixel, kKitty };

// The queries, sent where the profile's ask_pixels allows.
std::string PixelQueries();

struct PixelAnswers {
  bool sixel = false;          // the device attributes list 4
  bool kitty = false;          // the kitty graphics query was answered OK
  int cell_w = 0, cell_h = 0;  // CSI 16 t
  int area_w = 0, area_h = 0;  // CSI 14 t
  int registers = 0;           // sixel colour registers, 0 when not said
  // Takes an answer of the kinds above; false for any other event.
  bool Take(const KeyEvent& ev);
};

struct PixelChoice {
  PixelProtocol protocol = PixelProtocol::kNone;
  int cell_w = 0, cell_h = 0;
  int registers = 256;  // colours a sixel image may have
  int rows = 25;        // the terminal's rows the image may cover (at most 25)
};

// `asked`: the queries went out; `columns` x `rows` and the window size's
// pixel fields (0 when the kernel does not know them) from TIOCGWINSZ.
PixelChoice ChoosePixels(bool asked, const PixelAnswers& answers, int columns, int rows,
                         int window_w, int window_h);

}  // namespace dos
