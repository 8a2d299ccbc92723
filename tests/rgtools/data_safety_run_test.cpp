// Whole runs of the tools with inputs that could destroy a sysop's data: an
// output named as an input, a user file that shrinks while it is read, a
// full disk, a number that the configuration file cannot hold. Each checks
// the exit code, the message and the checksums of every file in the folder
// before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "rgtools/rglist/rglist_main.h"
#include "rgtools/topstats/topstats_main.h"
#include "tests/rgtools/rg_fixtures.h"
#include "tests/support/folder_sums.h"
#include "tests/support/screen.h"
#include "tests/support/small_disk.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

std::vector<rgtest::StatsUser> StatsUsers(int count) {
  std::vector<rgtest::StatsUser> users;
  for (int i = 0; i < count; ++i) users.push_back({"u" + std::to_string(i), i, 0, 1});
  return users;
}

// The folder of a BBS: rglist's user file in data/, topstats' in stats/,
// three templates, yesterday's list and bulletins, and two configurations.
void WriteBoard(int listed = 3, int ranked = 5) {
  fs::create_directories("data");
  fs::create_directories("stats");
  testkit::WriteFile("data/USERS.DAT", rgtest::ListerFile(rgtest::NumberedListerUsers(listed)));
  testkit::WriteFile("stats/USERS.DAT", rgtest::StatsFile(StatsUsers(ranked)));
  testkit::WriteFile("head.ans", "head\r\n");
  testkit::WriteFile("mid.ans", "%UN\r\n");
  testkit::WriteFile("foot.ans", "foot\r\n");
  testkit::WriteFile("list.ans", "yesterday's list\r\n");
  testkit::WriteFile("bull.asc", "yesterday's bulletin\r\n");
  testkit::WriteFile("bull.ans", "yesterday's |09bulletin\r\n");
  testkit::WriteFile("stats.cfg", "stats\r\nbull\r\n1\r\n1\r\n1\r\n");
}

struct Program {
  const char* name;
  dos::ProgramMain main;
};
const Program kRgList{"rglist", rglist::RgListMain};
const Program kTopStats{"topstats", topstats::TopStatsMain};

// An output that is an input, by its name in any spelling or through a link,
// is refused before anything is created: a message in light red, exit code
// 0, and every file as it was.
TEST(DataSafety, AnOutputThatIsAnInputIsRefused) {
  const std::vector<std::string> head = {"head.ans", "mid.ans", "foot.ans"};
  struct Case {
    const char* what;
    Program program;
    std::vector<std::string> args;
    std::vector<std::pair<const char*, const char*>> links;  // name, target
    std::vector<std::string> message;
  } cases[] = {
      {"the user file as the list",
       kRgList,
       {"data", "data/USERS.DAT", "head.ans", "mid.ans", "foot.ans"},
       {},
       {" The output file would overwrite the USERS.DAT file!"}},
      {"the user file in DOS spelling",
       kRgList,
       {"data", "data\\users.dat", "head.ans", "mid.ans", "foot.ans"},
       {},
       {" The output file would overwrite the USERS.DAT file!"}},
      {"a link to the user file",
       kRgList,
       {"data", "users.lst", "head.ans", "mid.ans", "foot.ans"},
       {{"users.lst", "data/USERS.DAT"}},
       {" The output file would overwrite the USERS.DAT file!"}},
      {"the header as the list",
       kRgList,
       {"data", "head.ans", "head.ans", "mid.ans", "foot.ans"},
       {},
       {" The output file would overwrite the Header file!"}},
      {"the middle file as the list",
       kRgList,
       {"data", "MID.ANS", "head.ans", "mid.ans", "foot.ans"},
       {},
       {" The output file would overwrite the Middle file!"}},
      {"the footer as the list",
       kRgList,
       {"data", "./foot.ans", "head.ans", "mid.ans", "foot.ans"},
       {},
       {" The output file would overwrite the Footer file!"}},
      {"the configuration as a bulletin",
       kTopStats,
       {"bull.asc"},
       {},
       {"The bulletin would overwrite an input file:", "  bull.asc"}},
      {"a bulletin linked to the user file",
       kTopStats,
       {"linked.cfg"},
       {{"linked.ans", "stats/USERS.DAT"}},
       {"The bulletin would overwrite an input file:", "  linked.ans"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteBoard();
    testkit::WriteFile("bull.asc", "stats\r\nbull\r\n1\r\n1\r\n1\r\n");  // a configuration here
    testkit::WriteFile("linked.cfg", "stats\r\nlinked\r\n1\r\n1\r\n1\r\n");
    for (const auto& [name, target] : c.links) fs::create_symlink(target, name);
    const testkit::FolderSums before = testkit::SumFolder();
    rgtest::ProgramRun run = rgtest::RunHeadless(c.program.main, c.args);
    EXPECT_EQ(run.code, 0) << c.what;
    int row = run.Find(c.message[0]);
    ASSERT_GT(row, 0) << c.what;
    for (size_t i = 0; i < c.message.size(); ++i) {
      EXPECT_EQ(run.Row(row + static_cast<int>(i)), c.message[i]) << c.what;
      EXPECT_EQ(run.Attr(2, row + static_cast<int>(i)), 0x0C) << c.what;
    }
    EXPECT_EQ(testkit::SumFolder(), before) << c.what;
  }
}

// A BBS rewriting its user file while a tool reads it: the file is cut down
// to three records and a piece at the host's first look during the run. The
// reader finds a short record where the file now ends (run-time error 100)
// instead of a bus error, and yesterday's outputs stay.
class ShrinkingHost : public dos::HeadlessHost {
 public:
  explicit ShrinkingHost(uintmax_t size) : size_(size) {}
  void Poll(dos::Machine&) override {
    if (polls++ == 0) fs::resize_file(path, size_);
  }
  std::string path;
  int polls = 0;

 private:
  uintmax_t size_;
};

TEST(DataSafety, AUserFileThatShrinksDuringTheRunIsAShortRecord) {
  struct Case {
    Program program;
    std::vector<std::string> args;
    const char* users;
    uintmax_t cut_to;
  } cases[] = {
      {kRgList,
       {"data", "list.ans", "head.ans", "mid.ans", "foot.ans"},
       "data/USERS.DAT",
       3 * 512 + 100},
      {kTopStats, {"stats.cfg"}, "stats/USERS.DAT", 3 * 1567 + 100},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteBoard(6000, 3000);  // several read windows of records
    testkit::FolderSums before = testkit::SumFolder();
    ShrinkingHost host(c.cut_to);
    host.path = c.users;
    int code = dos::RunWithHost(host, c.args, c.program.main);
    EXPECT_EQ(code, 100) << c.program.name;
    EXPECT_GT(testkit::FindRow(*host.final_machine, "Runtime error 100 at "), 0) << c.program.name;
    EXPECT_GT(host.polls, 0) << c.program.name;
    EXPECT_EQ(fs::file_size(c.users), c.cut_to) << c.program.name;
    testkit::FolderSums after = testkit::SumFolder();
    before.erase(c.users);
    after.erase(c.users);
    EXPECT_EQ(after, before) << c.program.name;
  }
}

// A disk that fills up while an output is written: the run-time error keeps
// the system's number (28, no space left), the old output stays as it was
// and no temporary file is left. The inputs lie outside the small disk.
TEST(DataSafety, AFullDiskLeavesTheOldOutputs) {
  struct Case {
    Program program;
    std::vector<std::string> args;
    const char* script;
  } cases[] = {
      {kRgList, {"../data", "list.ans", "../head.ans", "../mid.ans", "../foot.ans"}, ""},
      {kTopStats, {"stats.cfg"}, ""},
      {kTopStats, {"/C"}, R"("data" Enter "1" Enter "2" Enter "3" Enter "bull" Enter)"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteBoard(3000, 20);
    fs::create_directory("disk");
    std::optional<std::string> report = testkit::OnSmallDisk("disk", 64, [&] {
      testkit::WriteFile("list.ans", "yesterday's list\r\n");
      testkit::WriteFile("bull.asc", "yesterday's bulletin\r\n");
      testkit::WriteFile("bull.ans", "yesterday's |09bulletin\r\n");
      testkit::WriteFile("stats.cfg", "../stats\r\nbull\r\n1\r\n1\r\n1\r\n");
      testkit::FillDisk();
      const testkit::FolderSums before = testkit::SumFolder();
      rgtest::ProgramRun run = rgtest::RunHeadless(c.program.main, c.args, c.script);
      return std::to_string(run.code) +
             (run.Find("Runtime error 28 at ") > 0 ? " shown" : " not shown") +
             (testkit::SumFolder() == before ? " unchanged" : " changed");
    });
    if (!report) GTEST_SKIP() << "no small file system can be made here";
    EXPECT_EQ(*report, "28 shown unchanged") << c.program.name << " " << c.args[0];
  }
}

// A number whose 17-character form would need a third exponent digit (and
// one that rounds up to it), or one too small to be held at all (it would be
// saved as 0), is refused as malformed when it is typed, before anything is
// written; the largest and smallest that fit, and 0 however written, are saved.
TEST(DataSafety, ATypedNumberTheFileCannotHoldIsError106) {
  struct Case {
    const char* typed;
    int code;
    const char* saved;  // the number's line, when saved
  } cases[] = {
      {"1.79769313486e308", 106, nullptr},
      {"1e100", 106, nullptr},
      {"9.99999999995e99", 106, nullptr},
      {"-1e-100", 106, nullptr},
      {"4.9e-324", 106, nullptr},
      {"9.99999999994e99", 0, " 9.9999999999E+99"},
      {"-1e-99", 0, "-1.0000000000E-99"},
      {"1e-400", 106, nullptr},
      {"0.000e-400", 0, " 0.0000000000E+00"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    testkit::WriteFile("stats.cfg", "yesterday's\r\nconfiguration\r\n1\r\n1\r\n1\r\n");
    const testkit::FolderSums before = testkit::SumFolder();
    rgtest::ProgramRun run = rgtest::RunHeadless(
        topstats::TopStatsMain, {"/C"},
        std::string(R"("data" Enter "1" Enter ")") + c.typed + R"(" Enter "1" Enter "b" Enter)");
    EXPECT_EQ(run.code, c.code) << c.typed;
    if (c.saved) {
      EXPECT_EQ(testkit::ReadFile("stats.cfg"), std::string("data\r\nb\r\n 1.0000000000E+00\r\n") +
                                                    c.saved + "\r\n 1.0000000000E+00\r\n")
          << c.typed;
    } else {
      EXPECT_GT(run.Find("Runtime error 106 at "), 0) << c.typed;
      EXPECT_EQ(testkit::SumFolder(), before) << c.typed;
    }
  }
}

}  // namespace
