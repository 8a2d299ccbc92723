// The 256-colour frame's geometry comes from the CRTC and the sequencer, and
// the square 256 x 256 mode is recognised from it, however it is reached.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/machine.h"
#include "platform/core/vga.h"
#include "tests/platform/core/square_mode.h"
#include "tests/platform/headless/run_on.h"

namespace dos {
namespace {

using testing::kSquareMode;
using testing::Reg;
using testing::RunOn;

struct GeometryCase {
  const char* name;
  bool from_square;         // start from the 256 x 256 timing, else from mode 13h
  std::vector<Reg> change;  // then these writes
  int width, height, scan_lines, row_bytes;
  bool chained, square;
};

TEST(VgaGeometry, DerivedFromTheRegistersAndRecognisedOnlyWhenSquare) {
  const GeometryCase cases[] = {
      {"mode 13h", false, {}, 320, 200, 400, 320, true, false},
      {"the 256 x 256 timing", true, {}, 256, 256, 512, 256, true, true},
      {"mode 13h with 64 clocks a line",
       false,
       {{0x3D4, 0x01, 0x3F}},
       256,
       200,
       400,
       320,
       true,
       false},
      {"80 clocks a line", true, {{0x3D4, 0x01, 0x4F}}, 320, 256, 512, 256, true, false},
      {"one scan line a row", true, {{0x3D4, 0x09, 0x40}}, 256, 512, 512, 256, true, false},
      {"four scan lines a row", true, {{0x3D4, 0x09, 0x43}}, 256, 128, 512, 256, true, false},
      {"double scan in place of two lines a row",
       true,
       {{0x3D4, 0x09, 0x80}},
       256,
       256,
       512,
       256,
       true,
       true},
      {"display end 17Fh", true, {{0x3D4, 0x12, 0x7F}}, 256, 192, 384, 256, true, false},
      {"display end without its bit 8",
       true,
       {{0x3D4, 0x07, 0xB0}},
       256,
       128,
       256,
       256,
       true,
       false},
      {"256 scan lines, one a row",
       true,
       {{0x3D4, 0x07, 0xB0}, {0x3D4, 0x09, 0x40}},
       256,
       256,
       256,
       256,
       true,
       true},
      {"display end bit 9",
       true,
       {{0x3D4, 0x07, 0xF2}, {0x3D4, 0x12, 0xFF}},
       256,
       512,
       1024,
       256,
       true,
       false},
      {"offset 28h", true, {{0x3D4, 0x13, 0x28}}, 256, 256, 512, 320, true, false},
      {"offset 40h in word mode",
       true,
       {{0x3D4, 0x13, 0x40}, {0x3D4, 0x14, 0x00}},
       256,
       256,
       512,
       256,
       true,
       true},
      {"offset 20h in byte mode",
       true,
       {{0x3D4, 0x14, 0x00}, {0x3D4, 0x17, 0xE3}},
       256,
       256,
       512,
       64,
       true,
       false},
      {"chain 4 off", true, {{0x3C4, 0x04, 0x06}}, 256, 256, 512, 256, false, false},
  };
  for (const GeometryCase& c : cases) {
    HeadlessHost host;
    RunOn(host, [&] {
      SetVideoMode(kMode13h);
      UnlockCrtc();
      if (c.from_square)
        for (const Reg& r : kSquareMode) WriteVgaRegister(r.port, r.index, r.value);
      UnlockCrtc();
      for (const Reg& r : c.change) WriteVgaRegister(r.port, r.index, r.value);
      LockCrtc();
      ChunkyGeometry g = ChunkyGeometryOf(M());
      EXPECT_EQ(g.width, c.width) << c.name;
      EXPECT_EQ(g.height, c.height) << c.name;
      EXPECT_EQ(g.scan_lines, c.scan_lines) << c.name;
      EXPECT_EQ(g.row_bytes, c.row_bytes) << c.name;
      EXPECT_EQ(g.chained, c.chained) << c.name;
      EXPECT_EQ(VideoMode(), c.square ? kModeTweaked : kMode13h) << c.name;
    });
  }
}

// Only mode 13h is reprogrammed into the square mode: the same timing in
// mode 12h or text mode leaves them as they are.
TEST(VgaGeometry, OtherModesAreNotReprogrammedIntoTheSquareMode) {
  for (int mode : {kMode12h, kModeText}) {
    HeadlessHost host;
    RunOn(host, [&] {
      SetVideoMode(mode);
      UnlockCrtc();
      for (const Reg& r : kSquareMode) WriteVgaRegister(r.port, r.index, r.value);
      EXPECT_EQ(VideoMode(), mode);
    });
  }
}

}  // namespace
}  // namespace dos
