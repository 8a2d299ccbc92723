// The window's keyboard as the PC sees it.
//
// Each key press becomes what the BIOS would queue: characters arrive as SDL
// text events and keep their code page 437 code, with the scan code of the key
// that types them on a US keyboard; keys without a character (arrows, F-keys,
// Alt-letters, Shift-Tab ...) come from the key-down event as 0 and the BIOS
// scan code. Independently the keyboard controller's data port shows the set-1
// make code of every key that goes down and make | 80h as it goes up. Of the
// two-byte codes of the grey keys (E0h prefix) only the last byte is kept.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/machine.h"

namespace dos::sdlkeys {

// The set-1 make code of a key, or 0 for keys the PC keyboard does not have.
uint8_t PcMakeCode(SDL_Scancode sc);

struct KeyDown {
  enum Kind {
    kNothing,  // the key types a character: its text event brings it
    kKey,      // queue `key`
    kBreak,    // Ctrl-Break or Ctrl-C: the program ends
  } kind = kNothing;
  KeyPress key{0, 0};
  // The text event that SDL may send for this key (Alt-D giving "d") is not a
  // key of its own and is dropped.
  bool drop_text = false;
};

// A key-down event with its modifier state (SDL_Keymod bits).
KeyDown TranslateKeyDown(SDL_Keycode sym, uint16_t mod);

// A text event's UTF-8 text as BIOS key pairs; characters outside code page
// 437 are left out.
std::vector<KeyPress> TranslateText(std::string_view utf8);

}  // namespace dos::sdlkeys
