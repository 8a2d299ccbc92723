// A small program for the terminal host tests: coloured text and box glyphs,
// then every key it gets, written on the screen ("97" for a character key,
// "0/72" for an extended one). "g" shows a mode 13h picture until the next
// key; "f" changes the text colours at every retrace until the next key (a
// fade that never ends); "c" sets the half-height cursor; "r" reads the
// clock and then a line; "p" polls port 60h until Esc is down, as the sand
// effect does; "m" plays silence for the rest of the run; "e" ends it
// with run-time error 100; "s" crashes it (SIGSEGV); "q" ends it.
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/cp437.h"
#include "platform/core/runtime.h"
#include "platform/core/sound.h"
#include "platform/core/vga.h"
#include "platform/launch.h"

namespace {

using dos::operator""_cp;

void DrawStartScreen() {
  dos::ClearScreen();
  dos::SetForeground(14);
  dos::SetBackground(1);
  dos::WriteText("PROBE READY");
  dos::SetBackground(0);
  dos::SetForeground(11);
  dos::MoveCursor(1, 2);
  dos::WriteText("╔══╗ ☺♥"_cp);
  dos::MoveCursor(1, 3);
  dos::WriteText("║╬▓║"_cp);
  dos::MoveCursor(1, 4);
  dos::WriteText("╚══╝"_cp);
  dos::SetForeground(7);
  dos::MoveCursor(1, 5);
  dos::WriteText("keys:");
  dos::MoveCursor(1, 6);
}

// Upper half of the picture red, lower half blue; across rows 40 to 59 a
// band of 32 colours (DAC entries 16 to 47, 10 pixels each).
void ShowPicture() {
  dos::SetVideoMode(0x13);
  uint8_t* frame = dos::VgaFrame();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      frame[y * 320 + x] = static_cast<uint8_t>(y >= 40 && y < 60 ? 16 + x / 10 : y < 100 ? 4 : 1);
  dos::GetKey();
  dos::RestoreTextMode();
  DrawStartScreen();
  dos::WriteText("back ");
}

// The DAC entries of blue, light grey, light cyan and yellow change at every
// retrace.
void EndlessFade() {
  for (int step = 0; !dos::KeyWaiting(); ++step) {
    dos::WaitRetraceStart();
    int v = step % 64;
    for (int entry : {0x01, 0x07, 0x3B, 0x3E}) dos::SetDacEntry(entry, v, 63 - v, v / 2);
  }
  dos::GetKey();
}

void Silence(void*, int16_t* stereo, int frames) {
  std::fill(stereo, stereo + 2 * frames, int16_t{0});
}

void Probe(const std::vector<std::string>&) {
  DrawStartScreen();
  for (;;) {
    uint8_t ch = dos::GetKey();
    if (ch == 'q') break;
    if (ch == 's') raise(SIGSEGV);
    if (ch == 'e') dos::RunError(dos::kErrReadPastEnd, "PROBE");
    if (ch == 'f') {
      EndlessFade();
      continue;
    }
    if (ch == 'm') {
      dos::OpenSoundStream(Silence, nullptr, 8000);
      continue;
    }
    if (ch == 'c') {
      dos::SetCursorShape(0x0407);
      continue;
    }
    if (ch == 'r') {
      dos::NowMs();
      dos::WriteText("line:" + dos::ReadLine() + " ");
      continue;
    }
    if (ch == 'p') {
      while (dos::ReadKeyboardPort() != 1) {
      }
      dos::WriteText("esc-down ");
      continue;
    }
    if (ch == 'g') {
      ShowPicture();
      continue;
    }
    std::string text = std::to_string(ch);
    if (ch == 0) text += "/" + std::to_string(dos::GetKey());
    dos::WriteText(text + " ");
  }
  dos::WriteLine();
  dos::WriteLine("bye");
}

}  // namespace

int main(int argc, char** argv) { return dos::RunProgram(argc, argv, Probe); }
