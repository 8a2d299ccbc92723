#include "glixmag/shell/shell_state.h"

namespace glix {

int16_t MusicState = 0;
int16_t MenuEntry = 1;
uint8_t LastKey = ' ';
uint8_t LastScan = ' ';

}  // namespace glix
