// The one-line question: editing in both modes, ending, and its layout.
#include <gtest/gtest.h>

#include <string>

#include "nodequest/toolkit/ask_string.h"
#include "nodequest/toolkit/cursor.h"
#include "platform/core/console.h"
#include "tests/nodequest/nq_fixtures.h"
#include "tests/support/screen.h"

namespace {

using namespace toolkit;
using testkit::AttrAt;
using testkit::CharAt;

struct Asked {
  std::string text;
  bool stored = false;
  nqtest::Run run;
};

// A ten-cell question at (5, 10) with the colours of the equipment questions.
Asked Ask(const std::string& initial, const std::string& keys) {
  Asked a;
  a.text = initial;
  a.run = nqtest::RunToolkit(keys, [&] {
    Set_Ask_Colours(15, 1, 11, 1, 0, 7);
    dos::MoveCursor(2, 3);
    Hide_Cursor();
    a.stored = Ask_String(5, 10, 10, " Name ", 1, a.text);
  });
  return a;
}

TEST(AskString, Editing) {
  struct Case {
    const char* initial;
    const char* keys;
    const char* result;
  };
  const Case cases[] = {
      {"", "\"abc\" Enter", "abc"},
      {"abc", "Enter", "abc"},
      {"abc", "Home 'x' Enter", "xbc"},       // overwrite at the start
      {"abc", "Home Ins 'x' Enter", "xabc"},  // insert
      {"abc", "Ins Ins Home 'x' Enter", "xbc"},
      {"abc", "Backspace Enter", "ab"},
      {"abc", "Home Backspace Enter", "abc"},
      {"abc", "Home Del Enter", "bc"},
      {"abc", "Del Enter", "abc"},  // nothing under the cursor
      {"abc", "Left Left Backspace Enter", "bc"},
      {"abc", "Home Right Right Right Right Right 'x' Enter", "abcx"},
      {"abc", "Home End 'x' Enter", "abcx"},
      {"abc", "Alt-D \"z\" Enter", "z"},
      // At the last cell the cursor stays: later characters replace it.
      {"abc", "\"defghijklm\" Enter", "abcdefghim"},
      {"abcdefghij", "'x' Enter", "abcdefghix"},
      // A full field takes nothing in insert mode.
      {"abcdefghij", "Ins 'x' Enter", "abcdefghij"},
      {"abcdefghij", "Home Ins 'x' Enter", "abcdefghij"},
      {"abcdefghij", "Home End Backspace Enter", "abcdefghj"},
      {"abcdefghij", "Home Right Right Right Right Right Right Right Right Right Right 'x' Enter",
       "abcdefghix"},
      {"abc", "F1 Tab Up 'a' Enter", "abca"},
  };
  for (const Case& c : cases) {
    Asked a = Ask(c.initial, c.keys);
    EXPECT_TRUE(a.stored) << c.keys;
    EXPECT_EQ(a.text, c.result) << c.initial << " / " << c.keys;
  }
}

TEST(AskString, EscKeepsTheCallersText) {
  Asked a = Ask("abc", "\"zz\" Alt-D Esc");
  EXPECT_FALSE(a.stored);
  EXPECT_EQ(a.text, "abc");
  // The field is drawn once more with the text kept.
  EXPECT_EQ(testkit::Cells(*a.run.screen, 12, 10, 10), "abc\xFA\xFA\xFA\xFA\xFA\xFA\xFA");
}

TEST(AskString, OtherKeysBeepShortly) {
  Asked a = Ask("abc", "F1 Tab Up Down PgUp Enter");
  EXPECT_EQ(a.text, "abc");
  EXPECT_EQ(a.run.Beeps(), (std::vector<std::pair<int, int>>(5, nqtest::kShortBeep)));
  Asked quiet = Ask("abc", "Home Ins 'x' Left Right Del Backspace End Alt-D Enter");
  EXPECT_TRUE(quiet.run.Beeps().empty());
}

TEST(AskString, LayoutAndCursor) {
  Asked a = Ask("ab", "snap:overwrite Ins snap:insert 'x' snap:typed Enter");
  const dos::Machine& m = a.run.Snap("overwrite");
  // Box from row 9 to 11, columns 5 to 5 + 6 + 10 + 1.
  EXPECT_EQ(CharAt(m, 5, 9), 0xDA);
  EXPECT_EQ(CharAt(m, 22, 9), 0xBF);
  EXPECT_EQ(CharAt(m, 5, 11), 0xC0);
  EXPECT_EQ(CharAt(m, 22, 11), 0xD9);
  EXPECT_EQ(AttrAt(m, 5, 9), 0x1B);
  EXPECT_EQ(AttrAt(m, 21, 9), 0x1B);
  EXPECT_EQ(AttrAt(m, 23, 9), 0x07);
  EXPECT_EQ(testkit::Cells(m, 6, 10, 6), " Name ");
  EXPECT_EQ(AttrAt(m, 6, 10), 0x1F);
  EXPECT_EQ(AttrAt(m, 11, 10), 0x1F);
  EXPECT_EQ(testkit::Cells(m, 12, 10, 10), "ab\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA");
  for (int x = 12; x <= 21; ++x) EXPECT_EQ(AttrAt(m, x, 10), 0x70) << x;
  EXPECT_EQ(m.cursor_x + 1, 14);
  EXPECT_EQ(m.cursor_y + 1, 10);
  EXPECT_EQ(m.cursor_shape, 0x0607);                     // underline
  EXPECT_EQ(a.run.Snap("insert").cursor_shape, 0x0407);  // half block
  EXPECT_EQ(a.run.Snap("typed").cursor_x + 1, 15);
  // Back where the cursor was, as it was.
  EXPECT_EQ(a.text, "abx");
  EXPECT_EQ(a.run.screen->cursor_x + 1, 2);
  EXPECT_EQ(a.run.screen->cursor_y + 1, 3);
  EXPECT_EQ(a.run.screen->cursor_shape, 0x2000);  // hidden
}

TEST(AskString, TheCursorStartsOnTheLastCellOfAFullField) {
  Asked a = Ask("abcdefghij", "snap:start Enter");
  EXPECT_EQ(a.run.Snap("start").cursor_x + 1, 21);
}

}  // namespace
