// Crunched text-screen images: TheDraw's compressed cell streams.
//
// A stream is a sequence of one-byte codes, some with operands:
//   0-15   foreground colour (background and blink kept)
//   16-23  background colour 0-7 (foreground and blink kept)
//   24     new line: the line start moves one row on, the current cell with it
//   25 k   k + 1 blanks in the current attribute
//   26 k c k + 1 copies of character c
//   27     blink toggle
//   28-31  nothing
//   32-255 one cell holding that character
// Cells are written in buffer order from row 1, column 1; writing past column
// 80 goes on at the start of the next row.
#pragma once

#include <cstdint>

namespace glix {

// Decodes the first `length` bytes of `image` into the text buffer. Only the
// cells the image reaches are written; the cursor and the console attribute
// stay as they are. A truncated run code or a cell past the end of the screen
// ends the decoding.
void DrawCrunchedScreen(const uint8_t* image, uint16_t length);

}  // namespace glix
