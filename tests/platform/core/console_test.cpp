#include <gtest/gtest.h>

#include "platform/core/console.h"
#include "platform/core/cp437.h"
#include "platform/core/machine.h"
#include "tests/platform/headless/run_on.h"

namespace dos {
namespace {

using testing::RunOn;

std::string Row(int row) { return RowBytes(M(), row); }
uint8_t AttrAt(int col, int row) { return M().cells[2 * ((row - 1) * 80 + col - 1) + 1]; }

TEST(Console, WritesWrapAfterColumn80AndScrollBelowRow25) {
  HeadlessHost host;
  RunOn(host, [] {
    ClearScreen();
    MoveCursor(79, 1);
    WriteText("abc");
    EXPECT_EQ(Row(1).substr(78), "ab");
    EXPECT_EQ(Row(2)[0], 'c');
    EXPECT_EQ(WhereX(), 2);
    EXPECT_EQ(WhereY(), 2);

    MoveCursor(1, 1);
    WriteText("top");
    SetBackground(1);
    MoveCursor(80, 25);
    WriteText("Z");  // the last cell: the cursor wraps and the screen scrolls
    EXPECT_EQ(Row(24)[79], 'Z');
    EXPECT_EQ(Row(1).substr(0, 1), "c");
    EXPECT_EQ(Row(25), std::string(80, ' '));
    EXPECT_EQ(AttrAt(1, 25), 0x17);  // the new row is blank in the current attribute
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 25);
  });
}

TEST(Console, ControlCharacters) {
  HeadlessHost host;
  RunOn(host, [] {
    ClearScreen();
    WriteText("abc\rX");
    EXPECT_EQ(Row(1).substr(0, 3), "Xbc");
    WriteText("\nY");
    EXPECT_EQ(Row(2).substr(0, 3), " Y ");  // LF goes down, not back to column 1
    MoveCursor(1, 3);
    WriteText("\b\bQ\bR");
    EXPECT_EQ(Row(3)[0], 'R');
    WriteText("\a");
    WriteLine("end");
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 4);
    WriteChar(1);  // other control codes are drawn as their glyphs
    EXPECT_EQ(Row(4)[0], 1);
  });
  EXPECT_EQ(host.beeps, 1);
}

TEST(Console, IntegersRightAlignedInWidth) {
  HeadlessHost host;
  RunOn(host, [] {
    ClearScreen();
    WriteInt(42, 5);
    WriteInt(-7);
    WriteInt(123456, 3);
    EXPECT_EQ(Row(1).substr(0, 13), "   42-7123456");
  });
}

TEST(Console, ColourSettersAndStartupAttribute) {
  HeadlessHost host;
  RunOn(host, [] {
    EXPECT_EQ(TextAttr(), 0x07);  // taken from the cell under the cursor
    SetForeground(14);
    SetBackground(1);
    EXPECT_EQ(TextAttr(), 0x1E);
    SetForeground(16 + 4);  // above 15: blink
    EXPECT_EQ(TextAttr(), 0x94);
    SetBackground(9);  // background & 7, blink kept
    EXPECT_EQ(TextAttr(), 0x94);
    SetForeground(2);
    EXPECT_EQ(TextAttr(), 0x12);
    ClearScreen();
    EXPECT_EQ(AttrAt(40, 12), 0x12);
    MoveCursor(81, 1);  // off the screen: ignored
    MoveCursor(5, 0);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
  });
}

TEST(Console, StartupAttributeDropsBlink) {
  HeadlessHost host;
  RunWithHost(host, {}, [](const std::vector<std::string>&) {});
  ResetMachine();
  M().cells[1] = 0x9E;
  ConsoleInit();
  EXPECT_EQ(TextAttr(), 0x1E);
}

struct ReadLineCase {
  const char* script;
  std::string expected;
};

TEST(Console, ReadLineEditing) {
  const ReadLineCase cases[] = {
      {R"("hello" Enter)", "hello"},        {R"("helo" Backspace Backspace "llo" Enter)", "hello"},
      {R"("junk" Esc "ok" Enter)", "ok"},   {R"(Backspace Enter)", ""},
      {R"("a" Tab Up F2 'b' Enter)", "ab"},  // keys below 32 and extended keys store nothing
      {R"("╬é" Enter)", "\xCE\x82"},         // code page 437 characters 128..255
  };
  for (const ReadLineCase& c : cases) {
    HeadlessHost host(c.script);
    std::string got;
    RunOn(host, [&] {
      ClearScreen();
      got = ReadLine();
      EXPECT_EQ(WhereY(), 2) << c.script;  // Enter moves on to the next row
      EXPECT_EQ(WhereX(), 1);
    });
    EXPECT_EQ(got, c.expected) << c.script;
    EXPECT_EQ(RowBytes(*host.final_machine, 1).substr(0, c.expected.size()), c.expected)
        << c.script;
  }
}

TEST(Console, ReadLineStopsAt126CharactersAndEchoesRubOut) {
  HeadlessHost host("\"" + std::string(130, 'x') + "\" Backspace Enter");
  std::string got;
  RunOn(host, [&] { got = ReadLine(); });
  EXPECT_EQ(got, std::string(125, 'x'));
  // The echo wrapped into row 2; the rubbed-out character is blank again.
  EXPECT_EQ(RowBytes(*host.final_machine, 2).substr(44, 2), "x ");
}

TEST(Console, GetKeyGivesZeroThenScanForExtendedKeys) {
  HeadlessHost host("Up 'a' F10 Alt-D Enter");
  std::vector<int> got;
  RunOn(host, [&] {
    for (int i = 0; i < 8; ++i) got.push_back(GetKey());
  });
  EXPECT_EQ(got, (std::vector<int>{0, 72, 'a', 0, 68, 0, 32, 13}));
}

TEST(Console, KeyWaitingConsumesNothingAndSeesPendingScan) {
  HeadlessHost host("@100 Down");
  RunOn(host, [] {
    EXPECT_FALSE(KeyWaiting());
    Delay(200);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 0);
    EXPECT_TRUE(KeyWaiting());  // the scan code is still to come
    EXPECT_EQ(GetKey(), 80);
    EXPECT_FALSE(KeyWaiting());
  });
}

TEST(Console, DelayRunsOnTheClock) {
  HeadlessHost host;
  RunOn(host, [] {
    int64_t t0 = NowMs();
    Delay(0);
    Delay(5000);
    EXPECT_GE(NowMs() - t0, 5000);
    EXPECT_LT(NowMs() - t0, 5001);
  });
}

TEST(Console, RestoreTextModeClearsAndRestoresStartupAttribute) {
  HeadlessHost host;
  RunOn(host, [] {
    SetForeground(12);
    SetBackground(3);
    WriteText("x");
    SetCursorShape(kCursorHidden);
    RestoreTextMode();
    EXPECT_EQ(TextAttr(), 0x07);
    EXPECT_EQ(Row(1), std::string(80, ' '));
    EXPECT_EQ(M().cursor_shape, kCursorNormal);
  });
}

TEST(Cp437, LiteralsAndConversions) {
  using dos::operator""_cp;
  EXPECT_EQ("  ■"_cp, "  \xFE");
  EXPECT_EQ("╔═╗░▒▓█"_cp, "\xC9\xCD\xBB\xB0\xB1\xB2\xDB");
  EXPECT_EQ("plain"_cp, "plain");
  EXPECT_EQ(Cp437ToUtf8("\x01\xDB\x7F"), "☺█⌂");
  EXPECT_EQ(Utf8ToCp437("é€x"), "\x82?x");
  for (int b = 1; b < 256; ++b) {  // every byte has a glyph that leads back to it
    std::string s(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(s)), s) << b;
  }
}

}  // namespace
}  // namespace dos
