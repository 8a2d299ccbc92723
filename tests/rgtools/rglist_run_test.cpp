// Whole runs of rglist on the headless host, in a scratch directory.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/core/cp437.h"
#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "rgtools/rglist/rglist_main.h"
#include "tests/rgtools/rg_fixtures.h"

namespace {

using dos::operator""_cp;
using rgtest::ListerUser;
using testkit::ScratchDir;

using ListRun = rgtest::ProgramRun;

ListRun RunRgList(const std::vector<std::string>& args) {
  return rgtest::RunHeadless(rglist::RgListMain, args);
}

const std::vector<std::string> kArgs = {".", "list.ans", "head.ans", "mid.ans", "foot.ans"};

void WriteInputs(int users, const std::string& header, const std::string& middle,
                 const std::string& footer) {
  testkit::WriteFile("USERS.DAT", rgtest::ListerFile(rgtest::NumberedListerUsers(users)));
  testkit::WriteFile("HEAD.ANS", header);
  testkit::WriteFile("mid.ans", middle);
  testkit::WriteFile("Foot.Ans", footer);
}

TEST(RgListRun, BannerAndUsageWithFewerThanFiveArguments) {
  for (int n = 0; n < 5; ++n) {
    ScratchDir dir;
    std::vector<std::string> args(kArgs.begin(), kArgs.begin() + n);
    ListRun run = RunRgList(args);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(
        run.Row(1),
        std::string(
            " [GLiX] InC. Presents   ■   A complete User Lister  ■  for o6/96 pak, by Qoz"_cp));
    EXPECT_EQ(run.Attr(1, 1), 0x07);
    EXPECT_EQ(run.Attr(25, 1), 0x08);
    EXPECT_EQ(run.Attr(30, 1), 0x0F);
    EXPECT_EQ(run.Attr(54, 1), 0x08);
    EXPECT_EQ(run.Attr(58, 1), 0x07);
    EXPECT_EQ(run.Row(2), "");
    EXPECT_EQ(run.Row(3), std::string("  ■ Proper usage of the program is as follows:"_cp));
    EXPECT_EQ(run.Attr(3, 3), 0x09);
    EXPECT_EQ(run.Row(4), "");
    EXPECT_EQ(run.Row(5),
              "       RGLIST.EXE <path to users.dat> <output> <header> <middle> <footer>");
    EXPECT_EQ(run.Row(6),
              "   ex: RGLIST.EXE c:\\rg\\data c:\\rg\\misc\\users.ans head.ans mid.ans foot.ans");
    EXPECT_EQ(run.Attr(8, 6), 0x07);
    EXPECT_FALSE(testkit::Exists("list.ans"));
  }
}

TEST(RgListRun, MissingInputsStopInOrderWithoutAnOutputFile) {
  struct Case {
    const char* remove;
    const char* message;
  } cases[] = {
      {"USERS.DAT", " Could not find the USERS.DAT file!"},
      {"HEAD.ANS", " Could not find the Header file!"},
      {"mid.ans", " Could not find the Middle file!"},
      {"Foot.Ans", " Could not find the Footer file!"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteInputs(3, "h\r\n", "%UN\r\n", "f\r\n");
    std::remove(c.remove);
    ListRun run = RunRgList(kArgs);
    EXPECT_EQ(run.code, 0) << c.remove;
    EXPECT_EQ(run.Row(3), std::string("  ■ Opening header, middle, and footer files..."_cp));
    EXPECT_EQ(run.Row(4), c.message);
    EXPECT_EQ(run.Attr(2, 4), 0x0C);
    EXPECT_EQ(run.Row(5), "");
    EXPECT_FALSE(testkit::Exists("list.ans")) << c.remove;
  }
}

TEST(RgListRun, CompleteListAndClosingLines) {
  ScratchDir dir;
  std::vector<ListerUser> users = {
      {"The Sysop", "Nowhere", "000", 0, "", 'M', 255},
      {"Night Owl", "Boise, ID", "208-555-0199", 946684800, "up late", 'F', 42},
      {"|12Red|07 Rider", "Austin, TX", "512", -86400, "", 'M', 5},
  };
  testkit::WriteFile("users.dat", rgtest::ListerFile(users));
  testkit::WriteFile("head.ans", "Our users\r\n");
  testkit::WriteFile("mid.ans", "%UN %SL %AC %LC %SX|%LO %NT\r\nnever read\r\n");
  testkit::WriteFile("foot.ans", "-- end --");
  ListRun run = RunRgList({".", "out.lst", "head.ans", "mid.ans", "foot.ans", "extra"});
  EXPECT_EQ(run.code, 0);
  std::string fill = "\xFA";
  auto f = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += fill;
    return s;
  };
  std::string expected =
      "Our users\r\n"
      "Night Owl" +
      f(28) + " 42" + f(1) + " 208 01/01/00 F|Boise, ID" + f(22) + " up late" + f(29) +
      "\r\n"
      "|12Red|07 Rider" +
      f(28) + " 5" + f(2) + " 512 12/31/69 M|Austin, TX" + f(21) + " " + f(36) +
      "\r\n"
      "-- end --\r\n";
  EXPECT_EQ(testkit::ReadFile("out.lst"), expected);
  const char* statuses[] = {
      " Opening header, middle, and footer files...",
      " Placing the header file in the output file...", " Reading Users file with Middle file...",
      " Placing User info into output file...", " Placing footer file in output file..."};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(run.Row(3 + i), std::string("  ■"_cp) + statuses[i]);
    EXPECT_EQ(run.Attr(3, 3 + i), 0x09);
    EXPECT_EQ(run.Attr(5, 3 + i), 0x07);
  }
  EXPECT_EQ(run.Row(8), "");
  EXPECT_EQ(run.Row(9), "Complete User Lister finished successfully. Output file created: out.lst");
  EXPECT_EQ(run.Attr(1, 9), 0x0F);
  EXPECT_EQ(run.Row(10), "");
}

// The error comes after the header is written; the list that was there
// before stays, and without one none is left.
TEST(RgListRun, EmptyUserFileIsError100AfterTheHeader) {
  for (bool old : {false, true}) {
    ScratchDir dir;
    WriteInputs(0, "top\r\nline two\r\n", "%UN\r\n", "f\r\n");
    if (old) testkit::WriteFile("list.ans", "yesterday\r\n");
    ListRun run = RunRgList(kArgs);
    EXPECT_EQ(run.code, 100);
    EXPECT_GT(run.Find("Runtime error 100 at "), 0);
    EXPECT_EQ(testkit::Exists("list.ans"), old);
    if (old) {
      EXPECT_EQ(testkit::ReadFile("list.ans"), "yesterday\r\n");
    }
  }
}

TEST(RgListRun, ShortLastRecordIsError100) {
  ScratchDir dir;
  WriteInputs(3, "", "%UN\r\n", "f\r\n");
  testkit::WriteFile("USERS.DAT", rgtest::ListerFile(rgtest::NumberedListerUsers(3)) + "short");
  EXPECT_EQ(RunRgList(kArgs).code, 100);
}

TEST(RgListRun, OutputThatCannotBeCreatedIsTheSystemsErrorNumber) {
  ScratchDir dir;
  WriteInputs(3, "h\r\n", "%UN\r\n", "f\r\n");
  EXPECT_EQ(RunRgList({".", "no\\such\\list.ans", "head.ans", "mid.ans", "foot.ans"}).code, ENOENT);
}

TEST(RgListRun, OneRecordListsNobody) {
  ScratchDir dir;
  WriteInputs(1, "head\r\n", "%UN\r\n", "foot\r\n");
  EXPECT_EQ(RunRgList(kArgs).code, 0);
  EXPECT_EQ(testkit::ReadFile("list.ans"), "head\r\nfoot\r\n");
}

TEST(RgListRun, EmptyMiddleGivesEmptyLines) {
  ScratchDir dir;
  WriteInputs(3, "", "", "");
  EXPECT_EQ(RunRgList(kArgs).code, 0);
  EXPECT_EQ(testkit::ReadFile("list.ans"), "\r\n\r\n");
}

// Text files by the DOS rules: CR alone ends a line, Ctrl-Z ends the file,
// long lines are cut at 255; every line written ends with CR LF.
TEST(RgListRun, TemplateFilesReadTheDosWay) {
  ScratchDir dir;
  std::string longLine(300, 'x');
  WriteInputs(1, "one\rtwo\r\n" + longLine + "\r\nthree\x1Agone\r\n", "%UN\r\n", "foot\n");
  EXPECT_EQ(RunRgList(kArgs).code, 0);
  EXPECT_EQ(testkit::ReadFile("list.ans"),
            "one\r\ntwo\r\n" + longLine.substr(0, 255) + "\r\nthree\r\nfoot\r\n");
}

// The output as letters: h header line, u user line, f footer line, P a
// "%PA" marker.
std::string Shape(const std::string& output) {
  std::string shape;
  size_t start = 0;
  for (size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = output.substr(start, end - start);
    shape += line == "%PA" ? 'P' : line[0];
  }
  return shape;
}

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST(RgListRun, PageMarkers) {
  struct Case {
    int header, listed, footer;
    std::string shape;
  } cases[] = {
      {0, 23, 0, Repeat('u', 23)},
      {0, 24, 0, Repeat('u', 24) + "P"},
      {0, 23, 1, Repeat('u', 23) + "fP"},
      {0, 48, 0, Repeat('u', 24) + "P" + Repeat('u', 23) + "P" + "u"},
      {10, 13, 0, Repeat('h', 10) + Repeat('u', 13)},
      {10, 14, 0, Repeat('h', 10) + Repeat('u', 14) + "P"},
      {10, 37, 2, Repeat('h', 10) + Repeat('u', 14) + "P" + Repeat('u', 23) + "P" + "ff"},
      {22, 1, 0, Repeat('h', 22) + "u"},
      {22, 2, 0, Repeat('h', 22) + "uuP"},
      {23, 0, 0, Repeat('h', 23) + "P"},
      {23, 23, 0, Repeat('h', 23) + "P" + Repeat('u', 23)},
      {23, 24, 0, Repeat('h', 23) + "P" + Repeat('u', 24) + "P"},
      {24, 22, 0, Repeat('h', 23) + "P" + "h" + Repeat('u', 22)},
      {24, 23, 0, Repeat('h', 23) + "P" + "h" + Repeat('u', 23) + "P"},
      {46, 0, 1, Repeat('h', 23) + "P" + Repeat('h', 23) + "P" + "f"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string header, footer;
    for (int i = 0; i < c.header; ++i) header += "h\r\n";
    for (int i = 0; i < c.footer; ++i) footer += "f\r\n";
    WriteInputs(c.listed + 1, header, "u%UN\r\n", footer);
    ASSERT_EQ(RunRgList(kArgs).code, 0);
    EXPECT_EQ(Shape(testkit::ReadFile("list.ans")), c.shape)
        << c.header << " header lines, " << c.listed << " users, " << c.footer << " footer lines";
  }
}

TEST(RgListRun, HeaderHoldingCtrlZ) {
  ScratchDir dir;
  std::string header;
  for (int i = 0; i < 10; ++i) header += "h\r\n";
  header += "\x1A";
  for (int i = 0; i < 20; ++i) header += "x\r\n";
  WriteInputs(15, header, "u\r\n", "");  // 14 listed
  EXPECT_EQ(RunRgList(kArgs).code, 0);
  EXPECT_EQ(Shape(testkit::ReadFile("list.ans")), Repeat('h', 10) + Repeat('u', 14) + "P");
}

// A list of more than a megabyte reaches the file whole at a normal end; when
// a short last record ends the run with error 100 before the footer, the old
// list stays as it was.
TEST(RgListRun, LongListReachesTheFileWhole) {
  const int listed = 12000;
  std::string expected;
  for (int i = 1; i <= listed; ++i) {
    std::string handle = "u" + std::to_string(i);
    expected += handle + std::string(37 - handle.size() + 36 + 31, '\xFA') + "\r\n";
    if (i == 24 || (i > 24 && (i - 24) % 23 == 0)) expected += "%PA\r\n";
  }
  ASSERT_GT(expected.size(), size_t{1} << 20);
  struct Case {
    const char* what;
    std::string tail;
    int code;
    std::string output;
  } cases[] = {
      {"whole records", "", 0, expected + "foot\r\n"},
      {"a short last record", "short", 100, "yesterday\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteInputs(0, "", "%UN%NT%LO\r\n", "foot\r\n");
    testkit::WriteFile("list.ans", "yesterday\r\n");
    testkit::WriteFile("USERS.DAT",
                       rgtest::ListerFile(rgtest::NumberedListerUsers(listed + 1)) + c.tail);
    EXPECT_EQ(RunRgList(kArgs).code, c.code) << c.what;
    std::string output = testkit::ReadFile("list.ans");
    EXPECT_EQ(output.size(), c.output.size()) << c.what;
    EXPECT_TRUE(output == c.output) << c.what;
  }
}

}  // namespace
