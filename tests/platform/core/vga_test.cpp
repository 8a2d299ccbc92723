#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "platform/core/console.h"
#include "platform/core/machine.h"
#include "platform/core/vga.h"
#include "tests/platform/core/square_mode.h"
#include "tests/platform/headless/run_on.h"

namespace dos {
namespace {

using testing::kSquareMode;
using testing::Reg;
using testing::RunOn;

TEST(Vga, DacKeepsLowSixBitsAndPortsAutoIncrement) {
  HeadlessHost host;
  RunOn(host, [] {
    SetDacEntry(5, 0xFF, 64, 0x41);
    Rgb6 e = GetDacEntry(5);
    EXPECT_EQ(e.r, 63);
    EXPECT_EQ(e.g, 0);
    EXPECT_EQ(e.b, 1);
    OutPort(0x3C8, 10);
    for (int v : {1, 2, 3, 4, 5, 6}) OutPort(0x3C9, static_cast<uint8_t>(v));
    EXPECT_EQ(GetDacEntry(11).g, 5);
    OutPort(0x3C7, 10);
    EXPECT_EQ(InPort(0x3C9), 1);
    InPort(0x3C9), InPort(0x3C9);
    EXPECT_EQ(InPort(0x3C9), 4);
    const uint8_t table[] = {1, 2, 3, 70, 71, 72};
    SetDacBlock(254, 2, table);
    EXPECT_EQ(GetDacEntry(255).r, 70 & 63);
  });
}

TEST(Vga, ModeSetsLoadTheBiosPalettes) {
  HeadlessHost host;
  RunOn(host, [] {
    // Text mode: the 64 EGA colours, and text colour 6 (brown) shows through entry 20.
    EXPECT_EQ(M().attrc[6], 20);
    Rgb6 brown = GetDacEntry(20);
    EXPECT_EQ(brown.r, 0x2A);
    EXPECT_EQ(brown.g, 0x15);
    EXPECT_EQ(brown.b, 0);
    EXPECT_EQ(GetDacEntry(63).r, 63);
    EXPECT_EQ(GetDacEntry(64).r, 0);

    VgaFrame()[100] = 7;
    SetVideoMode(kMode13h);
    EXPECT_EQ(VgaFrame()[100], 0);  // a mode set clears the frame
    uint8_t pal[768];
    for (int i = 0; i < 256; ++i) {
      Rgb6 e = GetDacEntry(i);
      pal[3 * i] = e.r, pal[3 * i + 1] = e.g, pal[3 * i + 2] = e.b;
    }
    // The whole mode 13h palette (the 16 EGA colours, the grey ramp, the
    // colour wheels), by its CRC-32.
    EXPECT_EQ(crc32(0, pal, sizeof pal), 0xFF44CF88u);
  });
}

TEST(Vga, RetraceWaitsFollowTheSeventyHertzSignal) {
  HeadlessHost host;
  RunOn(host, [] {
    WaitRetraceStart();
    int64_t t0 = M().now_us;
    EXPECT_EQ(t0 % kRetracePeriodUs, 0);
    EXPECT_TRUE(InRetrace());
    WaitRetraceStart();  // inside a retrace: waits for the next one
    EXPECT_EQ(M().now_us, t0 + kRetracePeriodUs);
    WaitRetraceEnd();
    EXPECT_EQ(M().now_us, t0 + kRetracePeriodUs + kRetraceLengthUs);
    EXPECT_FALSE(InRetrace());
    for (int i = 0; i < 70; ++i) WaitRetraceStart();
    EXPECT_NEAR(static_cast<double>(M().now_us - t0), 71 * kRetracePeriodUs, kRetracePeriodUs);
  });
}

TEST(Vga, RegisterWritesByPort) {
  HeadlessHost host;
  RunOn(host, [] {
    SetVideoMode(kMode13h);
    WriteVgaRegister(0x3C4, 4, 0x06);
    EXPECT_EQ(M().seq[4], 0x06);
    WriteVgaRegister(0x3C2, 0, 0xE3);
    EXPECT_EQ(M().misc, 0xE3);
    OutPort(0x3C0, 3);                    // leave the attribute controller's toggle at "data"
    WriteVgaRegister(0x3C0, 0x10, 0x41);  // the 3DAh read resets it first
    EXPECT_EQ(M().attrc[0x10], 0x41);
    EXPECT_EQ(M().attr_index, 0x10);

    WriteVgaRegister(0x3D4, 0, 0x2D);  // protected after the mode set
    EXPECT_EQ(M().crtc[0], 0x5F);
    UnlockCrtc();
    EXPECT_EQ(M().crtc[0x11] & 0x80, 0);
    EXPECT_EQ(M().crtc[0x11] & 0x7F, 0x0E);  // other bits kept
    WriteVgaRegister(0x3D4, 0, 0x2D);
    EXPECT_EQ(M().crtc[0], 0x2D);
    LockCrtc();
    EXPECT_EQ(M().crtc[0x11], 0x8E);
  });
}

// A mode set programs the adapter for the mode as the BIOS does, so what an
// effect left in the attribute controller (blink off, panning) and the
// miscellaneous output register does not outlast the return to text mode.
TEST(Vga, ModeSetsLoadTheModesAttributeAndMiscRegisters) {
  struct ModeRegs {
    int mode;
    uint8_t mode_control, plane_enable, panning, misc;
  };
  const ModeRegs cases[] = {
      {kModeText, 0x0C, 0x0F, 0x08, 0x67},  // bit 3: attribute bit 7 blinks
      {kMode13h, 0x41, 0x0F, 0x00, 0x63},
      {kMode12h, 0x01, 0x0F, 0x00, 0xE3},
  };
  for (const ModeRegs& c : cases) {
    HeadlessHost host;
    RunOn(host, [&] {
      SetVideoMode(kMode13h);
      WriteVgaRegister(0x3C0, 0x10, 0x44);
      WriteVgaRegister(0x3C0, 0x11, 0x05);
      WriteVgaRegister(0x3C0, 0x12, 0x03);
      WriteVgaRegister(0x3C0, 0x13, 0x04);
      WriteVgaRegister(0x3C0, 0x14, 0x02);
      WriteVgaRegister(0x3C2, 0, 0xA3);
      SetVideoMode(c.mode);
      EXPECT_EQ(M().attrc[0x10], c.mode_control) << c.mode;
      EXPECT_EQ(M().attrc[0x11], 0) << c.mode;
      EXPECT_EQ(M().attrc[0x12], c.plane_enable) << c.mode;
      EXPECT_EQ(M().attrc[0x13], c.panning) << c.mode;
      EXPECT_EQ(M().attrc[0x14], 0) << c.mode;
      EXPECT_EQ(M().misc, c.misc) << c.mode;
    });
  }
}

// Mode 13h reprogrammed register by register into the square 256 x 256 mode
// is shown as that mode; a mode set ends it.
TEST(Vga, TweakedModeIsRecognisedFromItsRegisters) {
  HeadlessHost host;
  RunOn(host, [] {
    SetVideoMode(kMode13h);
    for (const Reg& r : kSquareMode) WriteVgaRegister(r.port, r.index, r.value);
    EXPECT_EQ(VideoMode(), kMode13h) << "the locked CRTC took no timing";
    UnlockCrtc();
    for (const Reg& r : kSquareMode) WriteVgaRegister(r.port, r.index, r.value);
    LockCrtc();
    EXPECT_EQ(VideoMode(), kModeTweaked);
    SetVideoMode(kModeText);
    EXPECT_EQ(VideoMode(), kModeText);
    SetVideoMode(kMode13h);
    EXPECT_EQ(VideoMode(), kMode13h);
  });
}

TEST(Vga, RomFontHasTheStandardShapes) {
  const uint8_t* a = RomFont8x8() + 0x41 * 8;
  const uint8_t expected[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  EXPECT_EQ(std::memcmp(a, expected, 8), 0);
}

}  // namespace
}  // namespace dos
