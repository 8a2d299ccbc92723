// The splash loader on pictures written by an outside tool (a Python script
// written here), the shipped pictures, and its failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "glixmag/graphics/splash.h"
#include "platform/core/console.h"
#include "platform/core/machine.h"
#include "platform/core/vga.h"
#include "platform/headless/headless_host.h"
#include "tests/platform/headless/run_on.h"
#include "tests/support/scratch_dir.h"

namespace glix {
namespace {

namespace fs = std::filesystem;
using dos::testing::RunOn;

// Writes a 320 x 200 8-bit BMP: colour i is (red i XOR 5Ah, green 255 - i,
// blue i); the first stored row is all index 1, stored row k > 0 holds
// (k + x) mod 256 at column x. Extra bytes may follow, or the file may be cut.
const char kMakeBmp[] = R"PY(
import struct, sys
path, cut, extra = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pixels = bytearray()
for k in range(200):
    pixels += bytes([1] * 320) if k == 0 else bytes((k + x) % 256 for x in range(320))
colours = b"".join(bytes([i, 255 - i, i ^ 0x5A, 0x99]) for i in range(256))
header = b"BM" + struct.pack("<IHHI", 1078 + len(pixels), 0, 0, 1078)
header += struct.pack("<IiiHHIIiiII", 40, 320, 200, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
data = header + colours + pixels + b"\x77" * extra
open(path, "wb").write(data[:len(data) - cut])
)PY";

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir_ / "make_bmp.py") << kMakeBmp; }

  std::string MakeBmp(const std::string& name, int cut = 0, int extra = 0) {
    std::string path = (dir_ / name).string();
    std::string command = std::string(GLIX_PYTHON) + " " + (dir_ / "make_bmp.py").string() + " " +
                          path + " " + std::to_string(cut) + " " + std::to_string(extra);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  testkit::ScratchDir scratch_;
  fs::path dir_{scratch_.path()};
};

int StoredPixel(int k, int x) { return k == 0 ? 1 : (k + x) % 256; }

TEST_F(SplashTest, LoadsColoursDividedByFourAndRowsBottomFirst) {
  std::string path = MakeBmp("test.bmp", 0, 100);
  dos::HeadlessHost host;
  std::vector<uint8_t> frame(64000, 0xEE);
  int code = RunOn(host, [&] { LoadBmpToFrame(path, frame.data()); });
  ASSERT_EQ(code, 0);
  for (int i = 0; i < 256; ++i) {
    dos::Rgb6 e = host.final_machine->dac[i];
    EXPECT_EQ(e.r, (i ^ 0x5A) / 4) << "entry " << i;
    EXPECT_EQ(e.g, (255 - i) / 4) << "entry " << i;
    EXPECT_EQ(e.b, i / 4) << "entry " << i;
  }
  // Bytes 0-3 become 0 and 252-255 become 63.
  EXPECT_EQ(host.final_machine->dac[0].b, 0);
  EXPECT_EQ(host.final_machine->dac[3].b, 0);
  EXPECT_EQ(host.final_machine->dac[252].b, 63);
  EXPECT_EQ(host.final_machine->dac[255].b, 63);
  EXPECT_EQ(host.final_machine->dac[0].g, 63);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(frame[y * 320 + x], StoredPixel(199 - y, x)) << "x " << x << ", y " << y;
    }
  }
  // The first stored row, all index 1, is the bottom screen row.
  EXPECT_EQ(std::set<uint8_t>(frame.begin() + 199 * 320, frame.end()), std::set<uint8_t>{1});
}

TEST_F(SplashTest, ShowSplashHoldsThePictureInMode13hThenReturnsToText) {
  std::string path = MakeBmp("gmag.dat");
  dos::HeadlessHost host("@2500 snap:showing");
  int64_t start = 0, end = 0;
  int code = RunOn(host, [&] {
    start = dos::NowMs();
    ShowSplash(path, 5000);
    end = dos::NowMs();
  });
  ASSERT_EQ(code, 0);
  EXPECT_GE(end - start, 5000);
  EXPECT_LT(end - start, 5100);
  const dos::Snapshot* shown = host.Find("showing");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->machine->mode, dos::kMode13h);
  EXPECT_EQ(shown->machine->frame[0], StoredPixel(199, 0));
  EXPECT_EQ(shown->machine->frame[199 * 320 + 5], 1);
  EXPECT_EQ(shown->machine->dac[200].b, 200 / 4);
  EXPECT_EQ(host.final_machine->mode, dos::kModeText);
}

TEST_F(SplashTest, ZeroDelayReturnsToTextAtOnce) {
  std::string path = MakeBmp("gmag.dat");
  dos::HeadlessHost host;
  int64_t spent = -1;
  int code = RunOn(host, [&] {
    int64_t start = dos::NowMs();
    ShowSplash(path, 0);
    spent = dos::NowMs() - start;
  });
  ASSERT_EQ(code, 0);
  EXPECT_LT(spent, 20);
  EXPECT_EQ(host.final_machine->mode, dos::kModeText);
}

TEST_F(SplashTest, FailuresEndWithTheirRunTimeError) {
  struct Failure {
    const char* what;
    int cut;  // bytes cut off the end; -1: no file
    int code;
  };
  const Failure failures[] = {
      {"missing file", -1, 2},          {"one pixel short", 1, 100},
      {"no pixels at all", 64000, 100}, {"colour table cut", 64000 + 500, 100},
      {"header cut", 65078 - 20, 100},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    std::string path = f.cut < 0 ? (dir_ / "absent.dat").string() : MakeBmp("short.dat", f.cut);
    dos::HeadlessHost host;
    int code = RunOn(host, [&] { ShowSplash(path, 5000); });
    EXPECT_EQ(code, f.code);
    std::string message = "Runtime error " + std::to_string(f.code) + " at LoadBmpToFrame.";
    EXPECT_EQ(dos::RowBytes(*host.final_machine, 1).substr(0, message.size()), message);
  }
}

TEST(ShippedSplash, BothPicturesAreFullSizedAndColourful) {
  for (const char* name : {"gmag06-1.dat", "gmag06-2.dat"}) {
    SCOPED_TRACE(name);
    std::string path = std::string(GLIX_SPLASH_DIR) + "/" + name;
    ASSERT_EQ(fs::file_size(path), 65078u);
    dos::HeadlessHost host;
    std::vector<uint8_t> frame(64000);
    ASSERT_EQ(RunOn(host, [&] { LoadBmpToFrame(path, frame.data()); }), 0);
    std::set<uint8_t> used(frame.begin(), frame.end());
    EXPECT_GE(used.size(), 128u);
    std::set<int> colours;
    for (uint8_t i : used) {
      dos::Rgb6 e = host.final_machine->dac[i];
      colours.insert(e.r << 12 | e.g << 6 | e.b);
    }
    EXPECT_GE(colours.size(), 100u);
  }
}

}  // namespace
}  // namespace glix
