// Whether the terminal draws pixels, and how large its cells are.
//
// Only a terminal whose TERM is xterm-like (terminal_profile.h) is asked at
// all; at start, before the device attributes query that every terminal
// answers, it is sent the kitty graphics query (a 1 x 1 image that is only
// checked, never shown), the cell and text area sizes in pixels (CSI 16 t,
// CSI 14 t), the number of sixel colour registers and a request for 256 of
// them (XTSMGRAPHICS read, then set: xterm as a VT340 has 16 unless told
// otherwise, which is too few for a VGA picture). A terminal that took the
// request gets its own number back on every way out (RegistersRestore).
// The answers give the protocol:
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
// The cell and text area sizes alone, asked again when the window's size
// changed (a new font changes the cells' pixels).
std::string PixelSizeQueries();

struct PixelAnswers {
  bool sixel = false;          // the device attributes list 4
  bool kitty = false;          // the kitty graphics query was answered OK
  int cell_w = 0, cell_h = 0;  // CSI 16 t
  int area_w = 0, area_h = 0;  // CSI 14 t
  // Sixel colour registers: the terminal's own number (the first answer),
  // and the number after the request for 256 (the second); 0 when not said
  // or refused.
  int registers = 0;
  int registers_set = 0;
  int register_answers = 0;
  // Takes an answer of the kinds above; false for any other event.
  bool Take(const KeyEvent& ev);
};

// What gives the terminal back the number of colour registers it had, once
// it took the request (its default where it did not say its own).
std::string RegistersRestore(const PixelAnswers& answers);
// The request for 256 colour registers again (after a stop that gave the
// terminal back), where the terminal took it at the start.
std::string RegistersRequest(const PixelAnswers& answers);

struct PixelChoice {
  PixelProtocol protocol = PixelProtocol::kNone;
  int cell_w = 0, cell_h = 0;
  int registers = 256;  // colours a sixel image may have
  int rows = 25;        // the terminal's rows the image may cover (at most 25)
  bool operator==(const PixelChoice&) const = default;
};

// `asked`: the queries went out; `columns` x `rows` and the window size's
// pixel fields (0 when the kernel does not know them) from TIOCGWINSZ.
PixelChoice ChoosePixels(bool asked, const PixelAnswers& answers, int columns, int rows,
                         int window_w, int window_h);

}  // namespace dos
