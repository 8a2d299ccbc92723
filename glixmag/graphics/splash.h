// Splash pictures: a 320 x 200, 256-colour BMP shown in mode 13h.
//
// The file is read as it lies, without looking at its header: 54 header bytes,
// a 1024-byte colour table (blue, green, red, reserved; 8-bit components), then
// 64000 pixel bytes, bottom row first.
#pragma once

#include <cstdint>
#include <string>

namespace glix {

// Mode 13h, the picture, a wait of `ms` milliseconds, then back to text mode.
void ShowSplash(const std::string& file_name, int ms);

// The picture's colours into the DAC, then its pixels into `frame` (320 x 200,
// top row first). A file that cannot be opened or is too short ends the program
// with a run-time error.
void LoadBmpToFrame(const std::string& file_name, uint8_t* frame);

}  // namespace glix
