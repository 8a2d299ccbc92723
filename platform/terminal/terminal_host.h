// The default host: the machine shown in the terminal the program runs in.
//
// When standard output is a terminal with cursor addressing, the 80 x 25
// screen is drawn at the top left of it with code page 437 glyphs and the
// DAC's colours, on the output path that the terminal's name, the locale
// and the terminal's answers give (terminal_profile.h): 24-bit, 256 or 16
// colours, the terminal's own palette set from the DAC, or monochrome; UTF-8
// or ASCII. Keys are read from it in raw mode, frames go out as fast as the
// terminal confirms them (paced_writer.h), and the terminal is given back
// as it was at the end, palette and keyboard modes too, with the last screen
// left visible and the cursor on the line below it. When standard output is
// not a terminal (a log file, a pipe, a nightly script) or one without
// cursor addressing (TERM=dumb, or none set), the host writes the program's
// console text as plain lines and reads lines and keys from standard input.
#pragma once

#include <memory>

#include "platform/core/host.h"

namespace dos {

// Where the terminal host plays the program's sound stream (the music): a
// program with music hands it the sound out of platform/audio; the console
// programs hand it none, link no sound library and run silent.
struct SoundOut {
  // False: no device (an open that goes on in the background says true).
  bool (*open)(AudioSource source, void* user, int rate_hz);
  void (*close)();
};

// sound: nullptr for a host without a sound device (only the terminal form
// plays sound; the plain-line form never does).
std::unique_ptr<Host> MakeTerminalHost(const SoundOut* sound = nullptr);

}  // namespace dos
