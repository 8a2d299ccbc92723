#include "glixmag/graphics/credits.h"

#include <cstring>

#include "platform/core/console.h"
#include "platform/core/vga.h"

namespace glix {

namespace {

struct VgaRecord {
  uint16_t port;
  uint8_t index, value;
};

// 64 character clocks a line, 512 scan lines shown, two to a pixel row, a
// row 256 bytes on; 256-colour chained memory. The protection of CRTC
// registers 0-7 is set again by register 11h; the ones after it are not
// covered by it. The miscellaneous output register takes its value directly.
constexpr VgaRecord kTweakedMode[25] = {
    {0x3D4, 0x00, 0x5F}, {0x3D4, 0x01, 0x3F}, {0x3D4, 0x02, 0x40}, {0x3D4, 0x03, 0x82},
    {0x3D4, 0x04, 0x4E}, {0x3D4, 0x05, 0x9A}, {0x3D4, 0x06, 0x23}, {0x3D4, 0x07, 0xB2},
    {0x3D4, 0x08, 0x00}, {0x3D4, 0x09, 0x61}, {0x3D4, 0x10, 0x0A}, {0x3D4, 0x11, 0xAC},
    {0x3D4, 0x12, 0xFF}, {0x3D4, 0x13, 0x20}, {0x3D4, 0x14, 0x40}, {0x3D4, 0x15, 0x07},
    {0x3D4, 0x16, 0x17}, {0x3D4, 0x17, 0xA3}, {0x3C4, 0x01, 0x01}, {0x3C4, 0x04, 0x0E},
    {0x3CE, 0x05, 0x40}, {0x3CE, 0x06, 0x05}, {0x3C0, 0x10, 0x41}, {0x3C2, 0x00, 0xE3},
    {0x3C0, 0x13, 0x00}};

}  // namespace

void LoadTweakedMode() {
  dos::SetVideoMode(dos::kMode13h);
  dos::UnlockCrtc();
  for (const VgaRecord& r : kTweakedMode) dos::WriteVgaRegister(r.port, r.index, r.value);
  dos::LockCrtc();
}

void DrawCreditRow(const CreditLine& line, int a, int b, uint8_t* frame) {
  const int n = line.length < kCreditLineChars ? line.length : kCreditLineChars;
  uint8_t* row = frame + kCreditsDrawRow * kCreditsSize;
  const int left = (kCreditsSize - 8 * n) / 2;
  for (int p = 0; p < n; ++p) {
    uint8_t g = dos::RomFont8x8()[(line.text[p] & 0x7F) * 8 + b];
    for (int j = 0; j < 8; ++j)
      if ((g >> (7 - j)) & 1) row[left + 8 * p + j] = static_cast<uint8_t>(a + b + 32 + j);
  }
}

void CreditsFrame(int a, int b, uint8_t* frame) {
  DrawCreditRow(CreditLines[a], a, b, frame);
  std::memmove(frame, frame + kCreditsSize, kCreditsScrollBytes);
}

void RunCredits() {
  LoadTweakedMode();
  int a = 0, b = 0;
  for (;;) {
    dos::WaitRetraceEnd();
    CreditsFrame(a, b, dos::VgaFrame());
    b = (b + 1) % kCreditsFrameRows;
    if (b == 0) a = (a + 1) % kCreditLineCount;
    if (dos::KeyWaiting()) break;
  }
  dos::SetVideoMode(dos::kModeText);
}

}  // namespace glix
