// The CPU's window on video memory: mode 12h's planes through the latches,
// the write modes and the masks; the chained frame of the 256-colour modes.
#include <gtest/gtest.h>

#include <array>

#include "platform/core/machine.h"
#include "platform/core/vga.h"
#include "tests/platform/headless/run_on.h"

namespace dos {
namespace {

using testing::RunOn;
using Planes = std::array<uint8_t, 4>;

void Gc(uint8_t index, uint8_t value) {
  OutPort(0x3CE, index);
  OutPort(0x3CF, value);
}

void MapMask(uint8_t planes) {
  OutPort(0x3C4, 2);
  OutPort(0x3C5, planes);
}

void Put(uint32_t offset, Planes p) {
  for (int i = 0; i < 4; ++i) M().planes[i][offset] = p[i];
}

Planes At(uint32_t offset) {
  return {M().planes[0][offset], M().planes[1][offset], M().planes[2][offset],
          M().planes[3][offset]};
}

// The sand's way of painting one pixel: write mode 2, the pixel's bit in the
// bit mask, a read to load the latches, then the colour.
TEST(VgaMemory, WriteModeTwoPaintsOnePixelAndKeepsTheLatchedOthers) {
  HeadlessHost host;
  RunOn(host, [] {
    SetVideoMode(kMode12h);
    Put(10, {0x00, 0xFF, 0x55, 0xAA});
    Gc(5, 0x02);
    Gc(8, 0x10);  // pixel 3 of the byte
    ReadVideoByte(10);
    WriteVideoByte(10, 9);  // colour 9: planes 0 and 3
    EXPECT_EQ(At(10), (Planes{0x10, 0xEF, 0x45, 0xBA}));

    // The other pixels come from the latches, not from the byte written to.
    ReadVideoByte(20);  // all planes 0 there
    WriteVideoByte(10, 15);
    EXPECT_EQ(At(10), (Planes{0x10, 0x10, 0x10, 0x10}));

    // The map mask keeps planes 1 and 3 as they are.
    Put(30, {0x00, 0x00, 0x00, 0x00});
    MapMask(0x05);
    ReadVideoByte(30);
    WriteVideoByte(30, 15);
    EXPECT_EQ(At(30), (Planes{0x10, 0x00, 0x10, 0x00}));
  });
}

struct WriteCase {
  const char* name;
  uint8_t mode, function_rotate, set_reset, enable, mask, value;
  Planes expected;
};

// Latches from {0F, F0, 33, CC}; every write goes to a byte that holds zeros.
TEST(VgaMemory, WriteModesSetResetRotationLogicalFunctionsAndBitMask) {
  const WriteCase cases[] = {
      {"mode 0 as it is", 0, 0x00, 0x00, 0x00, 0xFF, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
      {"mode 0 rotated by 4", 0, 0x04, 0x00, 0x00, 0xFF, 0x1E, {0xE1, 0xE1, 0xE1, 0xE1}},
      {"mode 0 set/reset on planes 0, 1",
       0,
       0x00,
       0x01,
       0x03,
       0xFF,
       0x3C,
       {0xFF, 0x00, 0x3C, 0x3C}},
      {"mode 0 AND", 0, 0x08, 0x00, 0x00, 0xFF, 0x3C, {0x0C, 0x30, 0x30, 0x0C}},
      {"mode 0 OR", 0, 0x10, 0x00, 0x00, 0xFF, 0x81, {0x8F, 0xF1, 0xB3, 0xCD}},
      {"mode 0 XOR, high nibble", 0, 0x18, 0x00, 0x00, 0xF0, 0xFF, {0xFF, 0x00, 0xC3, 0x3C}},
      {"mode 1 copies the latches", 1, 0x00, 0x00, 0x00, 0x00, 0x00, {0x0F, 0xF0, 0x33, 0xCC}},
      {"mode 2 XOR, two pixels", 2, 0x18, 0x00, 0x00, 0x81, 0x06, {0x0F, 0x71, 0xB2, 0xCC}},
      {"mode 3 masks with the byte", 3, 0x00, 0x05, 0x00, 0xFF, 0x3C, {0x3F, 0xC0, 0x3F, 0xC0}},
  };
  for (const WriteCase& c : cases) {
    HeadlessHost host;
    RunOn(host, [&] {
      SetVideoMode(kMode12h);
      Put(0, {0x0F, 0xF0, 0x33, 0xCC});
      Gc(0, c.set_reset);
      Gc(1, c.enable);
      Gc(3, c.function_rotate);
      Gc(5, c.mode);
      Gc(8, c.mask);
      ReadVideoByte(0);
      WriteVideoByte(1, c.value);
      EXPECT_EQ(At(1), c.expected) << c.name;
    });
  }
}

TEST(VgaMemory, ReadModesGiveAPlaneOrTheColourCompare) {
  HeadlessHost host;
  RunOn(host, [] {
    SetVideoMode(kMode12h);
    // Pixel colours, left to right: 10 10 6 6 9 9 5 5.
    Put(7, {0x0F, 0xF0, 0x33, 0xCC});
    const uint8_t planes[4] = {0x0F, 0xF0, 0x33, 0xCC};
    for (uint8_t p = 0; p < 4; ++p) {
      Gc(4, p);
      EXPECT_EQ(ReadVideoByte(7), planes[p]) << int(p);
    }
    EXPECT_EQ(M().latches, (Planes{0x0F, 0xF0, 0x33, 0xCC}));
    Gc(5, 0x08);  // read mode 1
    Gc(2, 5);
    Gc(7, 0x0F);
    EXPECT_EQ(ReadVideoByte(7), 0x03);
    Gc(2, 6);
    Gc(7, 0x07);  // plane 3 does not matter: colours 2 2 6 6 1 1 5 5
    EXPECT_EQ(ReadVideoByte(7), 0x30);
  });
}

// In the chained modes a byte is a pixel (the map mask still picks the
// planes, byte n being plane n mod 4); text mode has no memory at A000h.
TEST(VgaMemory, ChainedModesAreOneBytePerPixelAndTextModeShowsNothing) {
  HeadlessHost host;
  RunOn(host, [] {
    SetVideoMode(kMode13h);
    WriteVideoByte(321, 44);
    EXPECT_EQ(M().frame[321], 44);
    EXPECT_EQ(ReadVideoByte(321), 44);
    MapMask(0x0D);  // not plane 1
    WriteVideoByte(1, 7);
    WriteVideoByte(2, 8);
    EXPECT_EQ(M().frame[1], 0);
    EXPECT_EQ(M().frame[2], 8);

    SetVideoMode(kModeText);
    WriteVideoByte(5, 1);
    EXPECT_EQ(ReadVideoByte(5), 0xFF);
    for (const auto& plane : M().planes) EXPECT_EQ(plane[5], 0);
  });
}

}  // namespace
}  // namespace dos
