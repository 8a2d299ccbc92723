// VGA services: mode sets through the BIOS, the DAC, the retrace signal of the
// status port and register writes through the adapter's ports.
#pragma once

#include <cstdint>

#include "platform/core/machine.h"

namespace dos {

void SetVideoMode(int mode);  // 03h, 12h, 13h; clears the frame, loads the default palette
int VideoMode();

void WaitRetraceStart();  // returns as a vertical retrace begins
void WaitRetraceEnd();    // returns as a vertical retrace ends
bool InRetrace();         // status port 3DAh bit 3

void SetDacEntry(int index, int red, int green, int blue);  // low 6 bits kept
Rgb6 GetDacEntry(int index);
void SetDacBlock(int first, int count, const uint8_t* table);  // 3 bytes an entry

void UnlockCrtc();  // CRTC register 11h bit 7 cleared
void LockCrtc();    // set
void WriteVgaRegister(uint16_t port, uint8_t index, uint8_t value);

void OutPort(uint16_t port, uint8_t value);
uint8_t InPort(uint16_t port);

// The graphics window at A000h (65536 bytes). Taking the pointer tells the
// hosts that the frame may change.
uint8_t* VgaFrame();

// The BIOS 8 x 8 character shapes for characters 0..127 (F000:FA6Eh): 8 bytes a
// character, top row first, bit 7 leftmost.
const uint8_t* RomFont8x8();

// Retrace period, about 70 a second.
constexpr int64_t kRetracePeriodUs = 14286;
constexpr int64_t kRetraceLengthUs = 1000;

}  // namespace dos
