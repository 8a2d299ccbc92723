// Whole runs of topstats on the headless host, in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/core/cp437.h"
#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "rgtools/topstats/topstats_main.h"
#include "tests/rgtools/rg_fixtures.h"

namespace {

using dos::operator""_cp;
using rgtest::StatsUser;
using testkit::ScratchDir;

using RunResult = rgtest::ProgramRun;

RunResult RunTopStats(const std::vector<std::string>& args, std::string_view script = {}) {
  return rgtest::RunHeadless(topstats::TopStatsMain, args, script);
}

void ExpectStatusLine(const RunResult& run, int row, std::string_view message) {
  EXPECT_EQ(run.Row(row), std::string("  ■"_cp) + std::string(message)) << "row " << row;
  EXPECT_EQ(run.Attr(3, row), 0x09) << "marker on row " << row;
  if (!message.empty()) {
    EXPECT_EQ(run.Attr(4, row), 0x07) << "message on row " << row;
  }
}

TEST(TopStatsRun, BannerAndUsageHint) {
  ScratchDir dir;
  RunResult run = RunTopStats({});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(
      run.Row(1),
      std::string(" Renegade 10-05-96  ■  Top Users Statistics Calculator  ■  [GLiX] o6-96"_cp));
  EXPECT_EQ(run.Attr(1, 1), 0x0F);
  EXPECT_EQ(run.Attr(21, 1), 0x08);
  EXPECT_EQ(run.Attr(22, 1), 0x0F);
  EXPECT_EQ(run.Attr(57, 1), 0x08);
  EXPECT_NE(run.Row(2), "");
  EXPECT_EQ(run.Row(3), "");
  ExpectStatusLine(run, 4, " No parameters were specified on the commandline.");
  EXPECT_EQ(run.Row(5), "     Type TOPSTATS.EXE /? for more information.");
  EXPECT_EQ(run.Attr(6, 5), 0x07);
  EXPECT_EQ(run.Row(6), "");
}

TEST(TopStatsRun, HelpSwitches) {
  for (std::string arg : {"/?", "-?", "?"}) {
    ScratchDir dir;
    RunResult run = RunTopStats({arg, "ignored"});
    EXPECT_EQ(run.code, 0) << arg;
    ExpectStatusLine(run, 4, " Help for you:");
    EXPECT_EQ(run.Row(5), "");
    EXPECT_EQ(run.Row(6), "    Usage of this program:");
    EXPECT_EQ(run.Row(7), "     Type TOPSTATS.EXE STATS.CFG where STATS.CFG is the name of your");
    EXPECT_EQ(run.Row(8), "      configuration file.");
    EXPECT_EQ(run.Row(9), "     Type TOPSTATS.EXE /C to create your configuration file.");
    EXPECT_EQ(run.Attr(6, 9), 0x07);
  }
}

TEST(TopStatsRun, UnknownSwitchIsAConfigFileName) {
  ScratchDir dir;
  RunResult run = RunTopStats({"/h"});
  EXPECT_EQ(run.code, 0);
  ExpectStatusLine(run, 4, " Opening Configuration File...");
  EXPECT_EQ(run.Row(5), "");
  EXPECT_EQ(run.Row(6), "Unable to open config file /h");
  EXPECT_EQ(run.Attr(1, 6), 0x0C);
  EXPECT_EQ(run.Row(7), "");
  EXPECT_EQ(run.Find("  ■ Gathering"_cp), 0);
}

TEST(TopStatsRun, UnreadableConfigFile) {
  ScratchDir dir;
  std::filesystem::create_directory("stats.cfg");  // there, but not a file that reads
  RunResult run = RunTopStats({"STATS.CFG"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.Row(6), "Unable to open config file STATS.CFG");
  EXPECT_EQ(run.Attr(1, 6), 0x0C);
}

// The dialogue with typed answers: a path ending in a backslash, an empty
// answer passed over, a negative rate.
TEST(TopStatsRun, ConfigurationDialogue) {
  for (std::string sw : {"/C", "/c", "-C", "-c"}) {
    ScratchDir dir;
    RunResult run = RunTopStats(
        {sw},
        R"("c:\bbs\data\" Enter "2.5" Enter Enter "0.5" Enter "-1" Enter "c:\rg\misc\bullet5" Enter)");
    EXPECT_EQ(run.code, 0) << sw;
    EXPECT_EQ(testkit::ReadFile("stats.cfg"),
              "c:\\bbs\\data\r\nc:\\rg\\misc\\bullet5\r\n 2.5000000000E+00\r\n 5.0000000000E-01\r\n"
              "-1.0000000000E+00\r\n")
        << sw;
    EXPECT_EQ(run.Row(4), "");
    EXPECT_EQ(run.Row(5).substr(0, 25), std::string("  ■ Path to RG USERS.DAT:"_cp));
    EXPECT_EQ(run.Attr(5, 5), 0x0F);
    EXPECT_EQ(run.Row(5).substr(49), "c:\\bbs\\data");  // the backslash is gone from the screen
    EXPECT_EQ(run.Attr(50, 5), 0x03);
    EXPECT_EQ(run.Row(6).substr(49), "2.5");
    EXPECT_EQ(run.Row(9).substr(0, 33), std::string("  ■ Enter bulletin to be created:"_cp));
    EXPECT_EQ(run.Row(10), "     Place path+name WITHOUT .ans or .asc.");
    EXPECT_EQ(run.Row(12), "     Example:  C:\\RG\\MISC\\BULLET5");
    EXPECT_EQ(run.Row(7).substr(49), "0.5");
    EXPECT_EQ(run.Row(8).substr(0, 35), std::string("  ■ # points for each public post: "_cp));
    EXPECT_EQ(run.Row(8).substr(49), "-1");
    // The answer's line end and three more: the saved note comes four rows below.
    ExpectStatusLine(run, 14, " Your configuration file is saved as STATS.CFG");
    EXPECT_EQ(run.Row(13), "");
    EXPECT_EQ(run.Row(15), "");
  }
}

TEST(TopStatsRun, DialoguePathEdges) {
  struct Case {
    const char* typed;
    const char* line1;
  } cases[] = {
      {"\\", ""}, {"data\\\\", "data\\"}, {"/bbs/renegade/data", "/bbs/renegade/data"}, {"", ""}};
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string script =
        std::string("'") + c.typed + "' Enter \"1\" Enter \"1\" Enter \"1\" Enter \"b\" Enter";
    if (std::string(c.typed).empty())
      script = "Enter \"1\" Enter \"1\" Enter \"1\" Enter \"b\" Enter";
    RunResult run = RunTopStats({"/C"}, script);
    EXPECT_EQ(run.code, 0);
    std::string cfg = testkit::ReadFile("stats.cfg");
    EXPECT_EQ(cfg.substr(0, cfg.find("\r\n")), c.line1) << c.typed;
  }
}

// A bulletin answer that names no file (empty, blanks, a folder) is passed
// over and read again, as an empty number is.
TEST(TopStatsRun, ABulletinAnswerThatNamesNoFileIsReadAgain) {
  ScratchDir dir;
  RunResult run = RunTopStats(
      {"/C"},
      R"("data" Enter "1" Enter "1" Enter "1" Enter Enter "  " Enter "misc\" Enter "b" Enter)");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(testkit::ReadFile("stats.cfg"),
            "data\r\nb\r\n 1.0000000000E+00\r\n 1.0000000000E+00\r\n 1.0000000000E+00\r\n");
}

TEST(TopStatsRun, MalformedTypedNumberIsError106AndNothingWritten) {
  ScratchDir dir;
  RunResult run = RunTopStats({"/C"}, R"("data" Enter "1" Enter "lots" Enter "1" Enter "b" Enter)");
  EXPECT_EQ(run.code, 106);
  EXPECT_FALSE(testkit::Exists("stats.cfg"));
  EXPECT_GT(run.Find("Runtime error 106 at "), 0);
}

// A BBS of a sysop, a co-sysop and twelve callers.
std::vector<StatsUser> SampleUsers() {
  return {
      {"The Sysop", 90000, 10, 900}, {"Co-Sysop", 50000, 20, 500},  {"Modem Mike", 1200, 300, 40},
      {"Lurker", 0, 5000, 0},        {"Ansi Annie", 800, 100, 120}, {"Tape Deck", 2500, 2600, 3},
      {"Zmodem Zed", 640, 0, 9},     {"Null Modem", 0, 0, 0},       {"Baud Rate", 3000, 1000, 10},
      {"Carrier Lost", 75, 70, 1},   {"Ratio Rick", 1000, 999, 2},  {"Door Gamer", 10, 0, 33},
      {"Echo Mail", 333, 111, 333},  {"Last Caller", 1, 0, 0},
  };
}

void WriteConfig(std::string_view text) { testkit::WriteFile("stats.cfg", text); }

TEST(TopStatsRun, BulletinsFromAConfigFile) {
  ScratchDir dir;
  std::filesystem::create_directory("DATA");
  testkit::WriteFile("DATA/USERS.DAT", rgtest::StatsFile(SampleUsers()));
  WriteConfig("data\\\r\nBull5\r\n1\r\n0.5\r\n 2.5000000000E+00\r\n");
  RunResult run = RunTopStats({"stats.cfg"});
  EXPECT_EQ(run.code, 0);
  std::string ascii = testkit::ReadFile("Bull5.asc");
  std::string ansi = testkit::ReadFile("Bull5.ans");
  EXPECT_EQ(ascii, rgtest::ExpectedOrUpdate("sample.asc", ascii));
  EXPECT_EQ(ansi, rgtest::ExpectedOrUpdate("sample.ans", ansi));
  EXPECT_EQ(rgtest::StripPipeCodes(ansi), ascii);

  const char* statuses[] = {" Opening Configuration File...",
                            " Gathering information from Configuration File...",
                            " Opening the Renegade 04-05 Users File (USERS.DAT)...",
                            " Searching for the Top 10 Users...",
                            " Creating ASCII Bulletin: Bull5.asc...",
                            " Creating ANSi Bulletin: Bull5.ans..."};
  for (int i = 0; i < 6; ++i) ExpectStatusLine(run, 4 + i, statuses[i]);
  EXPECT_EQ(run.Row(10), "");
  EXPECT_EQ(run.Row(11).rfind("Stats successfully created.  ", 0), 0u);
  EXPECT_EQ(run.Attr(1, 11), 0x0F);
  EXPECT_EQ(run.Row(12), "");
}

TEST(TopStatsRun, MissingUserFile) {
  ScratchDir dir;
  WriteConfig("nowhere\\\r\nBull5\r\n1\r\n1\r\n1\r\n");
  RunResult run = RunTopStats({"STATS.CFG"});
  EXPECT_EQ(run.code, 0);
  int row = run.Find("Unable to open the RG users file:");
  ASSERT_GT(row, 0);
  EXPECT_EQ(run.Row(row - 1), "");
  EXPECT_EQ(run.Row(row + 1), "  nowhere\\\\users.dat");
  EXPECT_EQ(run.Attr(1, row), 0x0C);
  EXPECT_FALSE(testkit::Exists("Bull5.asc"));
}

TEST(TopStatsRun, ShortLastRecordIsError100BeforeAnyBulletin) {
  ScratchDir dir;
  testkit::WriteFile("users.dat", rgtest::StatsFile(SampleUsers()) + std::string(100, '\0'));
  WriteConfig(".\r\nBull5\r\n1\r\n1\r\n1\r\n");
  RunResult run = RunTopStats({"stats.cfg"});
  EXPECT_EQ(run.code, 100);
  EXPECT_GT(run.Find("Runtime error 100 at "), 0);
  EXPECT_FALSE(testkit::Exists("Bull5.asc"));
  EXPECT_FALSE(testkit::Exists("Bull5.ans"));
}

TEST(TopStatsRun, BulletinThatCannotBeCreatedIsTheSystemsErrorNumber) {
  ScratchDir dir;
  testkit::WriteFile("users.dat", rgtest::StatsFile(SampleUsers()));
  WriteConfig(".\r\nno\\such\\folder\\Bull5\r\n1\r\n1\r\n1\r\n");
  RunResult run = RunTopStats({"stats.cfg"});
  EXPECT_EQ(run.code, ENOENT);
  EXPECT_GT(run.Find("Runtime error 2 at "), 0);
}

TEST(TopStatsRun, MalformedNumberInTheFileIsError106) {
  ScratchDir dir;
  testkit::WriteFile("users.dat", rgtest::StatsFile(SampleUsers()));
  WriteConfig(".\r\nBull5\r\n1\r\n1,5\r\n1\r\n");
  EXPECT_EQ(RunTopStats({"stats.cfg"}).code, 106);
  EXPECT_FALSE(testkit::Exists("Bull5.asc"));
}

// Missing lines are empty texts and zero rates; lines after the fifth are
// ignored.
TEST(TopStatsRun, ShortAndLongConfigFiles) {
  struct Case {
    const char* config;
    const char* topHandle;  // rank 1 of the .asc, after " │ 1 "
  } cases[] = {
      {".\r\nBull5\r\n", " "},
      {".\r\nBull5\r\n0\r\n0\r\n1\r\nextra\r\n99\r\n", "Echo Mail"},
      {".\r\nBull5\r\n1\r\n", "Baud Rate"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    testkit::WriteFile("users.dat", rgtest::StatsFile(SampleUsers()));
    WriteConfig(c.config);
    EXPECT_EQ(RunTopStats({"stats.cfg"}).code, 0) << c.config;
    std::string ascii = testkit::ReadFile("Bull5.asc");
    size_t at = ascii.find(" │ 1 "_cp);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(ascii.substr(at + 5, std::string(c.topHandle).size() + 1),
              std::string(c.topHandle) + " ")
        << c.config;
  }
}

// Configurations that used to give quietly wrong results: an empty line 1
// reads USERS.DAT in the current folder; a bulletin name that names no file
// is refused before anything is written (exit code 0, as the program's own
// end); rates so large that every total overflows rank nobody, and the run
// says so before it writes the bulletins.
TEST(TopStatsRun, ConfigurationsThatNameNothingOrOverflow) {
  const std::vector<StatsUser> users = {{"Sysop"}, {"Co"}, {"Ann", 10, 2, 1}, {"Bob", 5, 2, 0}};
  struct Case {
    const char* what;
    const char* config;
    const char* message;    // a line of the run, or nullptr
    const char* first_row;  // rank 1's handle field start, or nullptr: no bulletins
  } cases[] = {
      {"empty line 1", "\r\nbull\r\n1\r\n1\r\n1\r\n", nullptr, "Ann"},
      {"empty bulletin name", "data\r\n\r\n1\r\n1\r\n1\r\n",
       "No bulletin name on line 2 of config file stats.cfg", nullptr},
      {"blank bulletin name", "data\r\n   \r\n1\r\n1\r\n1\r\n",
       "No bulletin name on line 2 of config file stats.cfg", nullptr},
      {"a folder as bulletin name", "data\r\nmisc\\\r\n1\r\n1\r\n1\r\n",
       "No bulletin name on line 2 of config file stats.cfg", nullptr},
      {"rates that overflow", "data\r\nbull\r\n1e308\r\n1e308\r\n1e308\r\n",
       "2 users have a total that is not a number and are not ranked:", " "},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::filesystem::create_directories("data");
    std::filesystem::create_directories("misc");
    testkit::WriteFile("USERS.DAT", rgtest::StatsFile(users));
    testkit::WriteFile("data/USERS.DAT", rgtest::StatsFile(users));
    testkit::WriteFile("stats.cfg", c.config);
    RunResult run = RunTopStats({"stats.cfg"});
    EXPECT_EQ(run.code, 0) << c.what;
    if (c.message) {
      int row = run.Find(c.message);
      EXPECT_GT(row, 0) << c.what;
      if (row > 0) {
        EXPECT_EQ(run.Attr(1, row), 0x0C) << c.what;
      }
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
      names.push_back(e.path().lexically_relative(".").string());
    std::sort(names.begin(), names.end());
    if (!c.first_row) {
      EXPECT_EQ(names, (std::vector<std::string>{"USERS.DAT", "data", "data/USERS.DAT", "misc",
                                                 "stats.cfg"}))
          << c.what;
      EXPECT_EQ(run.Find("Stats successfully created."), 0) << c.what;
      continue;
    }
    const std::string asc = testkit::ReadFile("bull.asc");
    const std::string row1 = std::string(" │ 1 "_cp) + c.first_row;
    EXPECT_NE(asc.find(row1), std::string::npos) << c.what << "\n" << asc;
    EXPECT_GT(run.Find("Stats successfully created."), 0) << c.what;
  }
}

}  // namespace
