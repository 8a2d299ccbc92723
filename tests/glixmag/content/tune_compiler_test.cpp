// The tune compiler and the shipped tune block.
#include <gtest/gtest.h>

#include <adplug/hsc.h>
#include <adplug/silentopl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "glixmag/content/tunes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Compiler : public ::testing::Test {
 protected:
  // Compiles source; returns the compiler's exit status.
  int Compile(const std::string& source) {
    std::ofstream(dir_ / "t.tune") << source;
    std::string cmd = std::string(GLIX_PYTHON) + " " + GLIX_TUNE_COMPILER + " " +
                      (dir_ / "t.tune").string() + " " + (dir_ / "t.hsc").string() + " 2>" +
                      (dir_ / "err.txt").string();
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::vector<uint8_t> Module() { return ReadAll(dir_ / "t.hsc"); }

  testkit::ScratchDir scratch_;
  fs::path dir_{scratch_.path()};
};

const char* kThreePatterns = R"(
tune Small
speed 3
channel 0 lead
channel 4 bass
instrument lead
  mod mult=2 tl=30 ar=12 dr=3 sl=4 rr=5 vib=1 eg=1 wave=1 ksl=2
  car mult=1 tl=8 ar=11 dr=2 sl=2 rr=6 am=1 ksr=1 ksl=3
  fb=5 alg=add fine=3
instrument bass
  car tl=2
track up      # C4 is middle C
  C4 . E4 =  | G#4:A3 . . .
track low
  A2 . . .
pattern one
  0 up
  4 low
pattern two
  0 up+12 up-1
pattern three
  4 low low+2
order one two three two
loop two
)";

constexpr int kPatternBytes = 1152;
int Cell(int pattern, int row, int channel) {
  return 1587 + pattern * kPatternBytes + row * 18 + channel * 2;
}

TEST_F(Compiler, WritesTheModuleLayout) {
  ASSERT_EQ(Compile(kThreePatterns), 0);
  std::vector<uint8_t> m = Module();
  ASSERT_EQ(m.size(), 1536u + 51u + 1152u * 3u);

  // Instrument 0 = channel 0's, in the player's byte order; the KSL bits are
  // stored so that the player's load-time flip gives the register value.
  const uint8_t lead[12] = {0x80 | 0x10 | 0x01,
                            0x40 | 0x20 | 0x02,
                            (1 << 6) | 8,
                            (1 << 7) | 30,
                            0xB2,
                            0xC3,
                            0x26,
                            0x45,
                            (5 << 1) | 1,
                            0,
                            1,
                            0x30};
  EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 12), std::vector<uint8_t>(lead, lead + 12));
  EXPECT_EQ(m[4 * 12 + 2], 2);  // bass carrier level; the rest at their defaults
  EXPECT_EQ(m[4 * 12 + 4], 0xF0);
  EXPECT_EQ(m[4 * 12 + 6], 0x0F);
  EXPECT_EQ(m[1 * 12 + 0], 0);  // unused instruments stay empty

  // Order: pattern numbers by first use, the loop as a jump, then end marks.
  const uint8_t order[6] = {0, 1, 2, 1, 0x80 | 1, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(m.begin() + 1536, m.begin() + 1542),
            std::vector<uint8_t>(order, order + 6));
  EXPECT_EQ(m[1536 + 50], 0xFF);

  struct Expect {
    int pattern, row, channel, note, effect;
  };
  const Expect cells[] = {
      {0, 0, 0, 48, 0},                       // C4
      {0, 1, 0, 0, 0},                        // '.'
      {0, 2, 0, 52, 0},                       // E4
      {0, 3, 0, 0x7F, 0},                     // '=' note-off
      {0, 4, 0, 56, 0xA3},                    // G#4 with its effect
      {0, 8, 0, 48, 0},                       // the 8-row track repeats
      {0, 63, 0, 0, 0},    {0, 0, 4, 33, 0},  // A2
      {0, 60, 4, 33, 0},   {1, 0, 0, 60, 0},  // up+12
      {1, 8, 0, 47, 0},                       // then up-1
      {1, 16, 0, 60, 0},                      // the pair repeats
      {2, 4, 4, 35, 0},                       // low+2 after low
      {2, 0, 0, 0, 0xF2},                     // the speed, in the first free effect of row 0
      {0, 0, 1, 0, 0},
  };
  for (const Expect& e : cells) {
    SCOPED_TRACE(testing::Message()
                 << "pattern " << e.pattern << " row " << e.row << " ch " << e.channel);
    EXPECT_EQ(m[Cell(e.pattern, e.row, e.channel)], e.note);
    if (!(e.row == 0 && e.effect == 0 && e.channel == 0)) {
      EXPECT_EQ(m[Cell(e.pattern, e.row, e.channel) + 1], e.effect);
    }
  }
  EXPECT_EQ(m[Cell(0, 0, 0) + 1], 0xF2);  // row 0 of every pattern sets the speed

  // AdPlug's own player takes it.
  CSilentopl opl;
  ChscPlayer player(&opl);
  ASSERT_TRUE(player.load((dir_ / "t.hsc").string(), CProvider_Filesystem()));
  int ticks = 1;
  while (player.update() && ticks < 10000) ++ticks;
  // Four orders of 64 rows at 3 ticks a row; the tick after them takes the
  // jump back to the loop and reports it.
  EXPECT_EQ(ticks, 4 * 64 * 3 + 1);
}

TEST_F(Compiler, RejectsBrokenSources) {
  const std::string head = "tune X\nchannel 0 i\ninstrument i\n  car tl=0\n";
  struct Bad {
    const char* what;
    std::string source;
  };
  const Bad bad[] = {
      {"bad note", head + "track t\n  H4\npattern p\n  0 t\norder p\n"},
      {"note out of range", head + "track t\n  C0\npattern p\n  0 t\norder p\n"},
      {"transposed out of range", head + "track t\n  C8\npattern p\n  0 t+12\norder p\n"},
      {"unknown track", head + "pattern p\n  0 nothing\norder p\n"},
      {"unknown pattern", head + "track t\n  C4\npattern p\n  0 t\norder q\n"},
      {"unknown instrument", "channel 0 nobody\ntrack t\n  C4\npattern p\n  0 t\norder p\n"},
      {"operator value too big", "instrument i\n  car tl=64\n"},
      {"no order", head + "track t\n  C4\npattern p\n  0 t\n"},
      {"track too long", head + "track t\n" +
                             [] {
                               std::string rows;
                               for (int i = 0; i < 65; ++i) rows += " .";
                               return rows;
                             }() +
                             "\npattern p\n  0 t\norder p\n"},
      {"bad channel", head + "track t\n  C4\npattern p\n  9 t\norder p\n"},
      {"speed 0", "speed 0\n"},
  };
  for (const Bad& b : bad) EXPECT_EQ(Compile(b.source), 1) << b.what;
}

// The three shipped modules, as the build compiled them, and the block.
struct Shipped {
  const char* file;
  const glix::TuneImage* image;
};
const Shipped kShipped[] = {{"revenge.hsc", &glix::TuneRevenge},
                            {"illusions.hsc", &glix::TuneIllusions},
                            {"emptynest.hsc", &glix::TuneEmptyNest}};

TEST(TuneBlock, HoldsTheThreeModulesAtEvenOffsets) {
  uint32_t offset = 0;
  for (const Shipped& s : kShipped) {
    SCOPED_TRACE(s.file);
    std::vector<uint8_t> m = ReadAll(fs::path(GLIX_TUNE_DIR) / s.file);
    ASSERT_GE(m.size(), 1587u + 1152u);
    EXPECT_EQ((m.size() - 1587) % 1152, 0u);
    EXPECT_EQ(s.image->bytes, m.size());
    EXPECT_EQ(s.image->offset, offset);
    EXPECT_EQ(s.image->address, glix::TuneBlock + offset);
    EXPECT_EQ(s.image->stored % 2, 0u);
    EXPECT_GE(s.image->stored, s.image->bytes);
    EXPECT_TRUE(std::equal(m.begin(), m.end(), glix::TuneBlock + offset));
    for (uint32_t i = s.image->bytes; i < s.image->stored; ++i)
      EXPECT_EQ(glix::TuneBlock[offset + i], 0);
    offset += s.image->stored;
  }
  EXPECT_EQ(glix::TuneBlockBytes, offset);
  EXPECT_EQ(glix::TuneBlockBytes % 16, 0u);
}

// The player library reads past its patterns when an order entry names a
// pattern that is not stored. Every module as it ships in the block (the
// order list at byte 1536, 51 entries; the patterns from byte 1587, 1152
// bytes each): each entry up to the end mark 0xFF names a stored pattern, or
// is a jump (0x80 + place) back to an earlier place that holds a pattern.
TEST(TuneBlock, EveryOrderEntryNamesAStoredPattern) {
  for (const Shipped& s : kShipped) {
    SCOPED_TRACE(s.file);
    const uint8_t* module = glix::TuneBlock + s.image->offset;
    ASSERT_GE(s.image->bytes, 1587u + 1152u);
    const uint32_t patterns = (s.image->bytes - 1587) / 1152;
    const uint8_t* order = module + 1536;
    ASSERT_LT(order[0], patterns) << "the order starts with a pattern";
    for (int place = 0; place < 51 && order[place] != 0xFF; ++place) {
      if (order[place] & 0x80) {
        int target = order[place] & 0x7F;
        EXPECT_LT(target, place) << "jump at " << place;
        if (target < place) {
          EXPECT_LT(order[target], patterns) << "jump at " << place;
        }
        break;  // the player goes on at the target
      }
      EXPECT_LT(order[place], patterns) << "place " << place;
    }
  }
}

TEST(TuneBlock, EachTunePlaysAMinuteOrMoreBeforeItLoops) {
  for (const Shipped& s : kShipped) {
    CSilentopl opl;
    ChscPlayer player(&opl);
    ASSERT_TRUE(player.load((fs::path(GLIX_TUNE_DIR) / s.file).string(), CProvider_Filesystem()))
        << s.file;
    int ticks = 1;
    while (player.update() && ticks < 18.2 * 600) ++ticks;
    double seconds = static_cast<double>(ticks) / player.getrefresh();
    EXPECT_GE(seconds, 60.0) << s.file;
    EXPECT_LT(seconds, 600.0) << s.file << " never reaches its loop";
  }
}

TEST(TuneBlock, AdPlugsOwnPlayerRendersEachModule) {
  if (std::system("command -v adplay >/dev/null 2>&1") != 0) GTEST_SKIP() << "adplay missing";
  fs::path wav =
      fs::temp_directory_path() / ("tune_block_adplay_" + std::to_string(::getpid()) + ".wav");
  for (const Shipped& s : kShipped) {
    std::string cmd = "timeout 120 adplay -O disk -d " + wav.string() + " -e woody -f 22050 -o " +
                      (fs::path(GLIX_TUNE_DIR) / s.file).string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << s.file;
    // 44-byte header, then 16-bit stereo: at least a minute of it.
    EXPECT_GT(fs::file_size(wav), 44u + 60u * 22050u * 4u) << s.file;
  }
  fs::remove(wav);
}

}  // namespace
