// What a terminal is, as far as its name (TERM), COLORTERM and the locale
// tell, and so which output path it gets and what the host may ask of it.
//
// TERM decides the family, and the family which private sequences may be
// sent at all; the terminal's answers then refine the choice (terminal
// host): the palette path where an xterm-like terminal answers the palette
// query, the kitty keyboard protocol where it answers that query, pixels for
// the graphics modes where it can draw them.
//
//   family   TERM                         colours                    cursor
//   none     unset, empty, dumb, unknown  (plain lines, no screen)
//   xterm    xterm*, tmux*, screen*,      truecolor (COLORTERM),     DECSCUSR
//            rxvt*, kitty, foot, ...      256, or 16 (*-16color,
//                                         *-color), mono (*-mono)
//   linux    linux*                       the console's 16-slot      ?25, ?Nc
//                                         palette (ESC ] P)
//   vt220    vt220 .. vt5xx               mono with reverse video    ?25
//   vt100    vt100, vt102 ...             mono with reverse video    none
//   ansi     any other                    16 colours, bold bright    none
//
// The glyphs are UTF-8 when the locale (LC_ALL, else LC_CTYPE, else LANG)
// names UTF-8, and the ASCII look-alikes otherwise; then typed bytes of 80h
// and up are taken as Latin-1 characters.
#pragma once

#include "platform/terminal/output_path.h"

namespace dos {

enum class TerminalFamily : uint8_t { kNone, kXterm, kLinux, kVt220, kVt100, kAnsi };

struct TerminalEnv {
  const char* term = nullptr;
  const char* colorterm = nullptr;
  const char* lc_all = nullptr;
  const char* lc_ctype = nullptr;
  const char* lang = nullptr;
};

// This process's environment.
TerminalEnv EnvironmentNow();

struct TerminalProfile {
  TerminalFamily family = TerminalFamily::kNone;
  OutputPath path;               // before any answer of the terminal
  bool eight_bit_input = false;  // typed bytes are Latin-1, not UTF-8
  // What may be asked and turned on (private sequences the family has).
  bool ask_kitty_keyboard = false;  // CSI ? u, then the kitty flags
  bool modify_other_keys = false;   // xterm's CSI > 4 ; 1 m
  bool meta_sends_escape = false;   // xterm's DEC mode 1036, read first with DECRQM
  bool ask_palette = false;         // OSC 4 read: the palette path if answered
  bool ask_pixels = false;          // sixel or kitty images (pixel_probe.h)
};

TerminalProfile ProfileFor(const TerminalEnv& env);

bool LocaleIsUtf8(const TerminalEnv& env);

}  // namespace dos
