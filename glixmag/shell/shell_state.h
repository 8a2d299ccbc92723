// Program-wide state of the magazine, alive for the whole run.
#pragma once

#include <cstdint>

namespace glix {

extern int16_t MusicState;  // 0 Revenge, 1 Illusions, 2 EmptyNest, 3 stopped
extern int16_t MenuEntry;   // highlighted main-menu entry, 1..11
extern uint8_t LastKey;     // character of the last key a menu read, 0 for an extended key
extern uint8_t LastScan;    // its scan code, or a blank for an ordinary key

}  // namespace glix
