// The pick list: moving the highlight, letter search, and its layout.
#include <gtest/gtest.h>

#include <string>

#include "nodequest/toolkit/pick_list.h"
#include "tests/nodequest/nq_fixtures.h"
#include "tests/support/screen.h"

namespace {

using namespace toolkit;
using testkit::AttrAt;
using testkit::CharAt;

// Sixteen entries written out here, as the mailer list reads: the cases below
// rest on their letters and lengths. The program's own lists are checked
// entry by entry through the letter, in nodelist_test.
const std::string kMailers[16] = {
    "FrontDoor <= 1.99b",
    "FrontDoor => 2.02",
    "Dutchie 2.90B",
    "Dutchie 2.90c",
    "BinkleyTern <= 2.0",
    "BinkleyTerm => 2.1",
    "D'Bridge 1.30",
    "Tims",
    "Opus 1.1",
    "Opus 1.03",
    "SeaDog",
    "Fido > 12m",
    "Tabby",
    "InterMail ",
    "Fruity Dog",
    "Other",
};

// As the equipment questions set it up.
Pick_Settings ProgramSettings() {
  Pick_Settings s;
  s.Top = 6;
  s.Visible_Rows = 16;
  s.Hot_Fg = 7;
  s.Esc_Ends = false;
  s.Space_Tags = false;
  return s;
}

int Pick(const char* keys, const Pick_Settings& s) {
  int chosen = -1;
  nqtest::Run run = nqtest::RunToolkit(keys, [&] { chosen = Pick_List(kMailers, 16, s); });
  EXPECT_EQ(run.code, 0) << keys;
  return chosen;
}

TEST(PickList, Keys) {
  struct Case {
    const char* keys;
    int chosen;
  };
  const Case cases[] = {
      {"Enter", 1},
      {"Down Enter", 2},
      {"Up Enter", 16},  // from the first to the last
      {"End Down Enter", 1},
      {"End Enter", 16},
      {"PgDn Enter", 16},
      {"End Home Enter", 1},
      {"End PgUp Enter", 1},
      {"'d' Enter", 3},
      {"'d' 'D' Enter", 4},
      {"'d' 'd' 'd' Enter", 7},
      {"'d' 'd' 'd' 'd' Enter", 3},  // past the last back to the first
      {"End 'f' Enter", 1},
      {"'f' Enter", 2},  // the search starts after the highlighted entry
      {"'x' 'z' Enter", 1},
      {"Esc Space F1 Enter", 1},  // with these settings they do nothing
  };
  for (const Case& c : cases) EXPECT_EQ(Pick(c.keys, ProgramSettings()), c.chosen) << c.keys;
}

TEST(PickList, EscAndSpaceWhereTheSettingsAllowThem) {
  Pick_Settings s = ProgramSettings();
  s.Esc_Ends = true;
  s.Space_Tags = true;
  EXPECT_EQ(Pick("Down Esc", s), 0);
  EXPECT_EQ(Pick("Down Space Down Space Space Enter", s), 3);
  EXPECT_FALSE(Pick_Tagged[1]);
  EXPECT_TRUE(Pick_Tagged[2]);
  EXPECT_FALSE(Pick_Tagged[3]);
}

TEST(PickList, ALetterMovesWithoutChoosing) {
  nqtest::Run run = nqtest::RunToolkit("'o'", [] { Pick_List(kMailers, 16, ProgramSettings()); });
  EXPECT_EQ(run.code, dos::kScriptExhausted);
  const dos::Machine& m = *run.screen;
  EXPECT_EQ(CharAt(m, 29, 15), 16);  // Opus 1.1, entry 9 on row 15
  EXPECT_EQ(CharAt(m, 29, 7), ' ');
}

TEST(PickList, Layout) {
  Pick_Settings s = ProgramSettings();
  s.Hot_Fg = 15;
  nqtest::Run run = nqtest::RunToolkit("Down", [&] { Pick_List(kMailers, 16, s); });
  const dos::Machine& m = *run.screen;
  // The box: the longest entry (18) plus 7, centred; rows 6-23.
  EXPECT_EQ(CharAt(m, 28, 6), 0xDA);
  EXPECT_EQ(CharAt(m, 52, 6), 0xBF);
  EXPECT_EQ(CharAt(m, 28, 23), 0xC0);
  EXPECT_EQ(CharAt(m, 52, 23), 0xD9);
  EXPECT_EQ(AttrAt(m, 28, 6), 0x1E);
  EXPECT_EQ(AttrAt(m, 27, 7), 0x07);
  EXPECT_EQ(AttrAt(m, 53, 7), 0x07);
  // Entry 1, not highlighted: blank, tag, blank, entry padded to 19, blank.
  EXPECT_EQ(testkit::Cells(m, 29, 7, 23), "   FrontDoor <= 1.99b  ");
  EXPECT_EQ(AttrAt(m, 29, 7), 0x17);
  EXPECT_EQ(AttrAt(m, 32, 7), 0x1F);  // the hot letter F
  EXPECT_EQ(AttrAt(m, 33, 7), 0x17);
  // Entry 2, highlighted, with its marks.
  EXPECT_EQ(testkit::Cells(m, 29, 8, 23), "\x10  FrontDoor => 2.02  \x11");
  for (int x = 29; x <= 51; ++x) EXPECT_EQ(AttrAt(m, x, 8), 0x4F) << x;
  EXPECT_EQ(testkit::Cells(m, 29, 22, 23), "   Other               ");
  EXPECT_EQ(AttrAt(m, 32, 22), 0x1F);
  EXPECT_EQ(AttrAt(m, 29, 24), 0x07);
}

TEST(PickList, HotLetterInColourSevenDoesNotStandOut) {
  nqtest::Run run = nqtest::RunToolkit("", [] { Pick_List(kMailers, 16, ProgramSettings()); });
  EXPECT_EQ(AttrAt(*run.screen, 32, 8), 0x17);
}

TEST(PickList, FewerRowsThanEntriesScrolls) {
  Pick_Settings s = ProgramSettings();
  s.Visible_Rows = 4;
  nqtest::Run run =
      nqtest::RunToolkit("Down Down Down Down Down", [&] { Pick_List(kMailers, 16, s); });
  const dos::Machine& m = *run.screen;
  EXPECT_EQ(CharAt(m, 28, 11), 0xC0);
  EXPECT_EQ(testkit::Cells(m, 32, 7, 13), "Dutchie 2.90B");
  EXPECT_EQ(testkit::Cells(m, 32, 10, 18), "BinkleyTerm => 2.1");
  EXPECT_EQ(CharAt(m, 29, 10), 16);
}

}  // namespace
