// The plasma: its palette, the build and the key that stops it, the cache,
// the colour cycling and its speed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glixmag/graphics/plasma.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "tests/support/folder_sums.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"
#include "tests/support/small_disk.h"

namespace glix {
namespace {

using testkit::ReadFile;
using testkit::ScratchDir;
using testkit::WriteFile;

constexpr int kPixels = 64000;

// Runs the effect alone on the headless host, started with `args`.
struct PlasmaRun {
  explicit PlasmaRun(const std::string& script, std::vector<std::string> args = {}) : host(script) {
    exit_code = dos::RunWithHost(host, args, [](const std::vector<std::string>&) { RunPlasma(); });
  }
  const dos::Machine& Snap(const char* name) const {
    const dos::Snapshot* s = host.Find(name);
    EXPECT_NE(s, nullptr) << name;
    static const dos::Machine kNone{};
    return s ? *s->machine : kNone;
  }
  dos::HeadlessHost host;
  int exit_code = -1;
};

std::string FrameOf(const dos::Machine& m) {
  return std::string(reinterpret_cast<const char*>(m.frame.data()), kPixels);
}

int CountLevels(const std::string& picture, int low, int high) {
  int n = 0;
  for (char c : picture) n += static_cast<uint8_t>(c) >= low && static_cast<uint8_t>(c) <= high;
  return n;
}

// A picture that no build makes: level (i mod 191) + 2 at pixel i.
std::string CachedPicture(size_t bytes = kPixels) {
  std::string p(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<char>(i % 191 + 2);
  return p;
}

std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename().string());
  return names;
}

TEST(Plasma, PaletteAsTheDacShowsIt) {
  ScratchDir dir;
  PlasmaRun run("@1 snap:building @3000 Esc");
  const dos::Machine& m = run.Snap("building");
  EXPECT_EQ(m.mode, dos::kMode13h);
  struct Entry {
    int index, r, g, b;
  } entries[] = {{0, 32, 32, 32},  {1, 63, 63, 63},  {2, 62, 62, 0},   {64, 0, 0, 62},
                 {65, 0, 63, 63},  {66, 0, 0, 62},   {128, 0, 62, 0},  {129, 0, 0, 63},
                 {192, 63, 63, 0}, {100, 0, 34, 28}, {160, 31, 31, 32}};
  for (const Entry& e : entries) {
    EXPECT_EQ(m.dac[e.index].r, e.r) << e.index;
    EXPECT_EQ(m.dac[e.index].g, e.g) << e.index;
    EXPECT_EQ(m.dac[e.index].b, e.b) << e.index;
  }
}

TEST(Plasma, FullBuildFillsEveryPixelAndWritesTheCache) {
  ScratchDir dir;
  PlasmaRun run("@3000 snap:cycling +100 Esc");
  EXPECT_EQ(run.exit_code, 0);
  std::string picture = FrameOf(run.Snap("cycling"));
  EXPECT_EQ(CountLevels(picture, 1, 192), kPixels);
  EXPECT_EQ(ReadFile("PLASMA.IMG"), picture);
  EXPECT_EQ(FilesHere(), std::vector<std::string>{"PLASMA.IMG"});
  // A cloud, not noise: neighbours differ little.
  long steps = 0;
  for (int i = 1; i < kPixels; ++i) steps += std::abs(picture[i] - picture[i - 1]);
  EXPECT_LT(steps / kPixels, 8);
  EXPECT_EQ(run.host.final_machine->mode, dos::kModeText);
  EXPECT_TRUE(run.host.final_machine->keyboard.queue.empty());
}

// A key during the build stops it: the pixels not reached stay 0 (entry 0's
// grey) in the picture and in the cache. The cycling's first look takes the
// key; q ends the effect there, another key is ignored.
TEST(Plasma, KeyStopsTheBuildLeavingGreyInPictureAndCache) {
  for (const char* key : {"'x'", "'q'"}) {
    ScratchDir dir;
    bool quits = key[1] == 'q';
    PlasmaRun run(std::string("@100 ") + key + " @200 snap:cycling +100 Esc");
    EXPECT_EQ(run.exit_code, 0);
    std::string cache = ReadFile("PLASMA.IMG");
    ASSERT_EQ(cache.size(), size_t{kPixels}) << key;
    int zeros = CountLevels(cache, 0, 0);
    EXPECT_GT(zeros, kPixels / 2) << key;
    EXPECT_EQ(zeros + CountLevels(cache, 1, 192), kPixels) << key;
    if (quits) {
      EXPECT_EQ(run.host.Find("cycling"), nullptr) << "ended at once";
      EXPECT_EQ(run.host.final_machine->mode, dos::kModeText);
    } else {
      const dos::Machine& m = run.Snap("cycling");
      EXPECT_EQ(m.mode, dos::kMode13h);
      EXPECT_EQ(FrameOf(m), cache);
      EXPECT_TRUE(m.keyboard.queue.empty()) << "the key that stopped the build was taken";
      EXPECT_EQ(m.dac[0].r, 32);
    }
  }
}

TEST(Plasma, CacheIsReusedWithoutArgumentsAndRebuiltWithOne) {
  struct Case {
    const char* name;
    const char* file;  // the cache present before the run, "" for none
    std::vector<std::string> args;
    bool reused;
  } cases[] = {
      {"cache reused", "PLASMA.IMG", {}, true},
      {"any case of the name", "plasma.img", {}, true},
      {"an argument builds anew", "Plasma.Img", {"x"}, false},
      {"no cache", "", {}, false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string before = CachedPicture();
    if (*c.file) WriteFile(c.file, before);
    PlasmaRun run("@2000 snap:cycling +100 Esc", c.args);
    EXPECT_EQ(run.exit_code, 0) << c.name;
    std::string shown = FrameOf(run.Snap("cycling"));
    std::string name = *c.file ? c.file : "PLASMA.IMG";
    EXPECT_EQ(FilesHere(), std::vector<std::string>{name}) << c.name;
    if (c.reused) {
      EXPECT_EQ(shown, before) << c.name;
      EXPECT_EQ(ReadFile(name), before) << c.name;
    } else {
      EXPECT_NE(shown, before) << c.name;
      EXPECT_EQ(CountLevels(shown, 1, 192), kPixels) << c.name;
      EXPECT_EQ(ReadFile(name), shown) << c.name;
    }
  }
}

TEST(Plasma, LongCacheGivesItsFirst64000BytesAndFailuresEndWithRunTimeErrors) {
  {
    ScratchDir dir;
    std::string longer = CachedPicture(kPixels + 10);
    WriteFile("PLASMA.IMG", longer);
    PlasmaRun run("@500 snap:cycling Esc");
    EXPECT_EQ(FrameOf(run.Snap("cycling")), longer.substr(0, kPixels));
  }
  {
    ScratchDir dir;
    WriteFile("PLASMA.IMG", CachedPicture(kPixels - 1));
    PlasmaRun run("@500 Esc");
    EXPECT_EQ(run.exit_code, 100);
    EXPECT_EQ(testkit::RowText(*run.host.final_machine, 1), "Runtime error 100 at RunPlasma.");
  }
  // A cache that cannot be created ends the program with the system's error number.
  ScratchDir dir;
  std::filesystem::create_directory("plasma.img");
  PlasmaRun run("@3000 Esc", {"new"});
  EXPECT_EQ(run.exit_code, 21);  // EISDIR
  EXPECT_EQ(testkit::RowText(*run.host.final_machine, 1), "Runtime error 21 at RunPlasma.");
}

// A new cloud that the disk cannot hold: run-time error 28, and the cache
// of the earlier build stays whole, with no piece of the new one beside it.
TEST(Plasma, ACacheOntoAFullDiskLeavesTheOldOne) {
  ScratchDir dir;
  std::filesystem::create_directory("disk");
  std::optional<std::string> report = testkit::OnSmallDisk("disk", 96, [] {
    WriteFile("PLASMA.IMG", CachedPicture());
    testkit::FillDisk();
    const testkit::FolderSums before = testkit::SumFolder();
    PlasmaRun run("@3000 Esc", {"new"});
    bool shown = testkit::RowText(*run.host.final_machine, 1) == "Runtime error 28 at RunPlasma.";
    return std::to_string(run.exit_code) + (shown ? " shown" : " not shown") +
           (testkit::SumFolder() == before ? " unchanged" : " changed");
  });
  if (!report) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(*report, "28 shown unchanged");
}

// Each step moves every colour of levels 1-192 down two entries, Speed
// milliseconds after the last; entry 0 and 193-255 stay.
TEST(Plasma, ColoursMoveDownTwoEntriesEverySpeedMilliseconds) {
  ScratchDir dir;
  WriteFile("PLASMA.IMG", CachedPicture());
  Speed = 100;
  PlasmaRun run("@1050 snap:a +100 snap:b +300 snap:c Esc");
  const dos::Machine& a = run.Snap("a");
  const dos::Machine& b = run.Snap("b");
  const dos::Machine& c = run.Snap("c");
  auto same = [](dos::Rgb6 x, dos::Rgb6 y) { return x.r == y.r && x.g == y.g && x.b == y.b; };
  for (int k = 1; k <= 192; ++k) {
    int from = 1 + (k + 1) % 192;
    EXPECT_TRUE(same(b.dac[k], a.dac[from])) << k;
    EXPECT_TRUE(same(c.dac[k], a.dac[1 + (k + 7) % 192])) << k;  // four steps on
  }
  EXPECT_TRUE(same(b.dac[0], a.dac[0]));
  for (int k = 193; k < 256; ++k) EXPECT_TRUE(same(b.dac[k], a.dac[k])) << k;
}

// Down raises Speed, Up lowers it, within 0-255; other keys do nothing and
// only Esc, q and Q end the effect. Speed holds from one run to the next.
TEST(Plasma, SpeedLimitsAndKeys) {
  struct Case {
    int start;
    const char* keys;
    int speed;
  } cases[] = {
      {254, "Down Down Down", 255},
      {1, "Up Up Up", 0},
      {20, "Down Up Up 'a' Left PgDn Enter Space", 19},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteFile("PLASMA.IMG", CachedPicture());
    Speed = static_cast<uint8_t>(c.start);
    PlasmaRun run(std::string("@1000 ") + c.keys + " +200 snap:still Esc");
    EXPECT_EQ(run.Snap("still").mode, dos::kMode13h) << c.keys;
    EXPECT_EQ(Speed, c.speed) << c.keys;
  }
  for (const char* end : {"Esc", "'q'", "'Q'"}) {
    ScratchDir dir;
    WriteFile("PLASMA.IMG", CachedPicture());
    PlasmaRun run(std::string("@1000 ") + end + " @5000 snap:later");
    EXPECT_EQ(run.exit_code, 0) << end;
    EXPECT_EQ(run.host.final_machine->mode, dos::kModeText) << end;
    EXPECT_LT(run.host.final_machine->now_us, 1100000) << end;
  }

  ScratchDir dir;
  WriteFile("PLASMA.IMG", CachedPicture());
  Speed = 20;
  dos::HeadlessHost host("@1000 Down Down Down Esc @3000 Up Esc");
  dos::RunWithHost(host, {}, [](const std::vector<std::string>&) {
    RunPlasma();
    EXPECT_EQ(Speed, 23);
    RunPlasma();
  });
  EXPECT_EQ(Speed, 22);
}

}  // namespace
}  // namespace glix
