// The page's keyboard into the machine.
//
// The page reports physical keys by KeyboardEvent.code, going down (with the
// modifiers held and the character the reader's layout types, if any) and
// up. Each code is the PC key in its place on a US keyboard; the keyboard
// model (platform/core/keyboard.h) knows what the BIOS and port 60h make of
// it, as for the window's keys (platform/sdl/sdl_keys.h). A key that types a
// character without Ctrl or Alt queues that character, as the layout types
// it; every other stroke queues the key's own pair.
#pragma once

#include <string_view>

#include "platform/core/machine.h"

namespace dos::web {

// The PC key for a KeyboardEvent.code; Key::kNone for codes a PC does not have.
Key KeyForCode(std::string_view code);

// A key goes down: `typed` is the character the page's layout gives (UTF-8),
// or empty. Throws ProgramExit for Ctrl-C and Ctrl-Break.
void PageKeyDown(Machine& m, std::string_view code, int mods, std::string_view typed);
void PageKeyUp(Machine& m, std::string_view code);

}  // namespace dos::web
