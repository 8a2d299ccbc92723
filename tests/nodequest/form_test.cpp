// The information form, run by the whole program: the keys of the form, its
// checks on leaving a field, the help messages, the state list and the key
// hook's screens over it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nodequest/application.h"
#include "platform/headless/headless_host.h"
#include "tests/nodequest/nq_fixtures.h"
#include "tests/support/screen.h"

namespace {

using nqtest::kLongBeep;
using nqtest::kShortBeep;
using testkit::AttrAt;
using testkit::CharAt;
using Beeps = std::vector<std::pair<int, int>>;

const char* const kHelp[11] = {
    "",
    " Enter the BBS Name that will appear in the NodeList",
    " Enter the The SysOps Name that will appear in the NodeList",
    " Enter your date of birth (this is for our records only )",
    " Enter your BBS/Mailer phone number DON'T FORGET ! Area Code",
    " Enter your Voice phone number DON'T FORGET ! Area Code (for our records only)",
    " Enter your Street Address (for our records only)",
    " Enter your City (for our records only)",
    " Enter your State [Press F2 for a list of State Abbreviations]",
    " Enter your Zip Code Number ",
    " Enter the name of the person(s) that recommended you",
};
const int kLength[11] = {0, 56, 56, 56, 14, 14, 56, 56, 2, 56, 56};

// Keys that fill fields 1 to n-1 and make field n active.
std::string ReachField(int n) {
  const char* keys[] = {"",       "\"A\" Enter ", "\"B\" Enter ", "\"C\" Enter ", "Enter ",
                        "Enter ", "\"S\" Enter ", "\"T\" Enter ", "\"IL\" ",      "\"Z\" Enter "};
  std::string out;
  for (int i = 1; i < n; ++i) out += keys[i];
  return out;
}

// The field's cells: its text, then the fill character.
std::string Shown(int field, const std::string& text) {
  std::string cells = text;
  cells.resize(static_cast<size_t>(kLength[field]), '\xFA');
  return cells;
}

void ExpectActiveField(const dos::Machine& m, int active) {
  for (int n = 1; n <= 10; ++n) {
    int attr = n == active ? 0x4F : 0x70;
    EXPECT_EQ(AttrAt(m, 23, 7 + n), attr) << "field " << n;
    EXPECT_EQ(AttrAt(m, 22 + kLength[n], 7 + n), attr) << "field " << n;
  }
  EXPECT_EQ(AttrAt(m, 1, 25), 0x70);
  EXPECT_NE(m.cursor_shape, 0x2000);
  EXPECT_EQ(m.cursor_y + 1, 7 + active);
}

// The active field, with its help message.
void ExpectActive(const dos::Machine& m, int active) {
  ExpectActiveField(m, active);
  std::string help = kHelp[active];
  EXPECT_EQ(testkit::Cells(m, 1, 25, static_cast<int>(help.size())), help);
}

struct FormCase {
  const char* name;
  std::string keys;
  int active;
  std::vector<std::pair<int, std::string>> shown;  // field, text
  Beeps beeps;
  int cursor_column = 0;  // 0: not checked
  uint16_t cursor_shape = 0x0607;
};

TEST(Form, EdgeCases) {
  const std::string fifty_six(56, 'x');
  const FormCase cases[] = {
      {"empty field cannot be left", "Enter", 1, {{1, ""}}, {kLongBeep}, 23},
      {"nor with F10, Tab or Down", "F10 Tab Down ShiftTab", 1, {}, Beeps(4, kLongBeep), 23},
      {"up from the first is the last, Enter on the last is the first",
       "\"A\" Up \"R\" Enter",
       1,
       {{1, "A"}, {10, "R"}},
       {},
       24},
      {"neighbours", "\"A\" Tab \"B\" Down \"C\" ShiftTab", 2, {{2, "B"}, {3, "C"}}, {}, 24},
      {"ctrl arrows", "\"A\" CtrlRight \"B\" CtrlLeft", 1, {{2, "B"}}, {}, 24},
      {"phone picture",
       ReachField(4) + "\"( 5E.e-x\"",
       4,
       {{4, "1-5E.e-"}},
       Beeps(3, kShortBeep),
       30},
      {"phone full at 14 moves on",
       ReachField(4) + "\"555-555-01009\"",
       5,
       {{4, "1-555-555-0100"}, {5, "1-9"}},
       {},
       26},
      {"two letters of state move on, lower case kept",
       ReachField(8) + "\"il\"",
       9,
       {{8, "il"}, {9, ""}},
       {},
       23},
      {"a 56th character moves on", "\"" + fifty_six + "\"", 2, {{1, fifty_six}}, {}, 23},
      {"55 characters stay", "\"" + fifty_six.substr(0, 55) + "\"", 1, {}, {}, 78},
      {"a third letter in a full state beeps and moves on",
       ReachField(9) + "'Z' Up 'x'",
       9,
       {{8, "IL"}, {9, "Z"}},
       {kShortBeep},
       24},
      {"a refused first key in a full field stays",
       ReachField(4) + "\"555-555-0100\" Up '('",
       4,
       {{4, "1-555-555-0100"}},
       {kShortBeep},
       36},
      {"a refused later key in a full field moves on",
       ReachField(4) + "\"555-555-0100\" Up '(' '('",
       5,
       {},
       Beeps(2, kShortBeep),
       25},
      {"insert mode", "\"abc\" Home 'x'", 1, {{1, "xabc"}}, {}, 24},
      {"overwrite mode", "\"abc\" Home Ins 'x'", 1, {{1, "xbc"}}, {}, 24, 0x0007},
      {"overwrite adds at the end", "\"abc\" Ins 'x'", 1, {{1, "abcx"}}, {}, 27, 0x0007},
      {"back to insert", "Ins Ins \"ab\" Home 'x'", 1, {{1, "xab"}}, {}, 24},
      {"editing keys", "\"abcd\" Left Left Backspace Del Right Right", 1, {{1, "ad"}}, {}, 25},
      {"home and end", "\"abcd\" Home End Left", 1, {}, {}, 26},
      {"Alt-D empties the field", "\"abc\" Alt-D", 1, {{1, ""}}, {}, 23},
      {"Alt-D, and then it cannot be left", "\"abc\" Alt-D Enter", 1, {}, {kLongBeep}, 23},
      {"Alt-E then Y empties all",
       ReachField(6) + "Alt-E 'y'",
       1,
       {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}},
       {kShortBeep},
       23},
      {"Alt-E then N keeps them",
       ReachField(6) + "Alt-E 'n'",
       6,
       {{1, "A"}, {4, "1-"}, {5, "1-"}},
       {kShortBeep},
       23},
      {"F2 outside State beeps", "F2", 1, {}, {kShortBeep}, 23},
      {"F2 in State: the list, then a beep",
       ReachField(8) + "F2 +100 Enter +100",
       8,
       {},
       {kShortBeep},
       23},
      {"other keys beep", "F1 PgUp PgDn Alt-D", 1, {}, Beeps(3, kShortBeep), 23},
      {"Esc then NeverMind, then a beep",
       "\"abc\" " + std::string(nqtest::kNeverMind),
       1,
       {{1, "abc"}},
       {kShortBeep},
       26},
      {"keys typed ahead of the confirmation are thrown away",
       "\"abc\" Esc Enter +100 Right Enter +100",
       1,
       {{1, "abc"}},
       {kShortBeep},
       26},
      {"and so are those typed ahead after it",
       "\"abc\" Esc +100 Right Enter 'x' +100 'y'",
       1,
       {{1, "abcy"}},
       {kShortBeep},
       27},
      {"Esc inside the confirmation opens a second one",
       "\"abc\" Esc +100 Esc +100 Right Enter +100",
       1,
       {{1, "abc"}},
       {kShortBeep},
       26},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + c.keys);
    ASSERT_EQ(run.code, dos::kScriptExhausted);
    const dos::Machine& m = *run.screen;
    ExpectActive(m, c.active);
    for (const auto& [field, text] : c.shown)
      EXPECT_EQ(testkit::Cells(m, 23, 7 + field, kLength[field]), Shown(field, text))
          << "field " << field;
    EXPECT_EQ(run.Beeps(), c.beeps);
    if (c.cursor_column) {
      EXPECT_EQ(m.cursor_x + 1, c.cursor_column);
    }
    EXPECT_EQ(m.cursor_shape, c.cursor_shape);
    EXPECT_EQ(testkit::RowText(m, 24), " Press F10 when Done");
  }
}

TEST(Form, Screen) {
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice);
  const dos::Machine& m = *run.screen;
  EXPECT_EQ(testkit::Cells(m, 1, 2, 4), "\xB3\xDB\xDB\xDB");
  EXPECT_EQ(AttrAt(m, 2, 2), 0x22);
  EXPECT_EQ(AttrAt(m, 3, 2), 0x7F);
  EXPECT_EQ(AttrAt(m, 4, 2), 0x4C);
  EXPECT_EQ(AttrAt(m, 78, 2), 0x4C);
  EXPECT_NE(testkit::RowText(m, 2).find("NodeQuest, Node Number Request Tool Ver 1.50"),
            std::string::npos);
  EXPECT_EQ(CharAt(m, 1, 4), 177);
  EXPECT_EQ(AttrAt(m, 80, 20), 0x07);
  EXPECT_EQ(CharAt(m, 2, 7), 0xDA);
  EXPECT_EQ(CharAt(m, 80, 18), 0xD9);
  EXPECT_EQ(AttrAt(m, 2, 7), 0x1E);
  EXPECT_EQ(CharAt(m, 1, 7), 177);
  for (int y = 8; y <= 19; ++y) EXPECT_EQ(AttrAt(m, 1, y) << 8 | CharAt(m, 1, y), 0x08DB) << y;
  EXPECT_EQ(CharAt(m, 78, 19), 219);
  EXPECT_EQ(CharAt(m, 79, 19), 177);
  const char* labels[] = {" BBS Name           ", " SysOp Name         ", " Date of Birth      ",
                          " BBS Phone          ", " Voice Phone        ", " Street Address     ",
                          " City               ", " State              ", " Zip Code           ",
                          " Referred By        "};
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(testkit::Cells(m, 3, 7 + n, 20), labels[n - 1]) << n;
    EXPECT_EQ(AttrAt(m, 3, 7 + n), 0x17) << n;
    EXPECT_EQ(AttrAt(m, 79, 7 + n), 0x1E) << n;  // right of the grey band
  }
  EXPECT_EQ(testkit::Cells(m, 23, 11, 56), "1-" + std::string(54, '\xFA'));
  EXPECT_EQ(testkit::Cells(m, 23, 12, 56), "1-" + std::string(54, '\xFA'));
  EXPECT_EQ(testkit::Cells(m, 23, 15, 56), std::string(56, '\xFA'));
  EXPECT_EQ(AttrAt(m, 37, 11), 0x70);
  EXPECT_EQ(AttrAt(m, 25, 15), 0x70);
  EXPECT_EQ(AttrAt(m, 78, 15), 0x70);
  EXPECT_EQ(AttrAt(m, 1, 24), 0x70);
  EXPECT_EQ(AttrAt(m, 80, 24), 0x70);
  EXPECT_EQ(AttrAt(m, 80, 25), 0x70);
  ExpectActive(m, 1);
  EXPECT_EQ(m.cursor_x + 1, 23);
}

TEST(Form, HelpMessageGivesBackTheCellsBeneath) {
  // The voice phone's message is the longest; the next one covers less.
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + ReachField(6));
  const dos::Machine& m = *run.screen;
  std::string help = kHelp[6];
  EXPECT_EQ(testkit::RowText(m, 25), help);
  EXPECT_EQ(AttrAt(m, 79, 25), 0x70);
}

TEST(Form, StateList) {
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + ReachField(8) +
                                         "\"I\" snap:form F2 +100 snap:list Enter +100 snap:back");
  const dos::Machine& list = run.Snap("list");
  EXPECT_EQ(CharAt(list, 1, 1), 0xDA);
  EXPECT_EQ(CharAt(list, 80, 24), 0xD9);
  EXPECT_EQ(AttrAt(list, 1, 1), 0x1E);
  EXPECT_EQ(testkit::Cells(list, 2, 2, 57),
            "                     State Names and their Abbreviations ");
  EXPECT_EQ(AttrAt(list, 30, 2), 0x1F);
  EXPECT_EQ(testkit::Cells(list, 2, 4, 75),
            "   Alabama         =  AL     Alaska          =  AK    Arizona         =  AZ");
  EXPECT_EQ(testkit::Cells(list, 2, 8, 75),
            "   Illinois        =  IL     Indiana         =  IN    Iowa;           =  IA");
  EXPECT_EQ(testkit::Cells(list, 2, 20, 50), "   Wisconsin       =  WI     Wyoming         =  WY");
  EXPECT_EQ(AttrAt(list, 5, 20), 0x17);
  EXPECT_EQ(testkit::Cells(list, 2, 21, 78), std::string(78, ' '));
  EXPECT_EQ(testkit::Cells(list, 34, 23, 13), "Press Any Key");
  EXPECT_EQ(AttrAt(list, 34, 23), 0x1D);
  EXPECT_EQ(list.cursor_shape, 0x2000);
  EXPECT_EQ(CharAt(list, 1, 25), CharAt(run.Snap("form"), 1, 25));

  const dos::Machine& back = run.Snap("back");
  EXPECT_EQ(back.cells, run.Snap("form").cells);
  EXPECT_EQ(back.cursor_x, run.Snap("form").cursor_x);
  EXPECT_EQ(back.cursor_shape, 0x0607);
  EXPECT_EQ(run.Beeps(), Beeps{kShortBeep});
}

TEST(Form, NeverMindGivesBackTheFormAsItWas) {
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + ReachField(3) +
                                         "\"ab\" Left snap:form Esc +100 snap:asked Right Enter "
                                         "+100 snap:back");
  const dos::Machine& asked = run.Snap("asked");
  EXPECT_EQ(testkit::Cells(asked, 30, 12, 22), " Quit, Are you Sure ? ");
  EXPECT_EQ(asked.cursor_shape, 0x2000);
  const dos::Machine& back = run.Snap("back");
  EXPECT_EQ(back.cells, run.Snap("form").cells);
  EXPECT_EQ(back.cursor_x, run.Snap("form").cursor_x);
  EXPECT_EQ(back.cursor_y, run.Snap("form").cursor_y);
  EXPECT_EQ(back.cursor_shape, 0x0607);
  EXPECT_EQ(run.Beeps(), Beeps{kShortBeep});
}

TEST(Form, EraseQuestion) {
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + ReachField(3) +
                                         "Alt-E +100 snap:asked 'Y' +100 snap:erased");
  const dos::Machine& asked = run.Snap("asked");
  // Centred, alone on its row: no other text runs into it.
  EXPECT_EQ(testkit::RowText(asked, 24),
            std::string(20, ' ') + "Erase all entries!  Are you sure? (Y/N)");
  EXPECT_EQ(AttrAt(asked, 1, 24), 0x70);
  EXPECT_EQ(AttrAt(asked, 21, 24), 0x70);
  EXPECT_EQ(AttrAt(asked, 59, 24), 0x70);
  EXPECT_EQ(testkit::Cells(asked, 23, 8, 2), "A\xFA");
  const dos::Machine& erased = run.Snap("erased");
  EXPECT_EQ(testkit::RowText(erased, 24), " Press F10 when Done");
  ExpectActive(erased, 1);
  EXPECT_EQ(testkit::Cells(erased, 23, 8, 2), "\xFA\xFA");
  EXPECT_EQ(testkit::Cells(erased, 23, 11, 2), "\xFA\xFA");
  EXPECT_FALSE(nodequest::state_field_active);
}

// F10 right after the BBS name: the nodelist line needs a sysop and a phone
// number, so the form asks for them in turn (the fields never visited keep
// their values); then it ends.
TEST(Form, F10RightAfterTheBbsNameAsksForWhatTheNodelistNeeds) {
  nqtest::Run run = nqtest::RunNodeQuest(
      nqtest::kAfterNotice + std::string("\"The Hub\" F10 +300 snap:sysop \"Jane Doe\" F10 +300 "
                                         "snap:phone \"555-555-0100\" F10 +300 snap:modem"));
  EXPECT_EQ(run.code, dos::kScriptExhausted);
  const dos::Machine& sysop = run.Snap("sysop");
  ExpectActiveField(sysop, 2);
  EXPECT_EQ(testkit::RowText(sysop, 25),
            " Enter the SysOp's name: the nodelist cannot list a system without one");
  const dos::Machine& phone = run.Snap("phone");
  ExpectActiveField(phone, 4);
  EXPECT_EQ(testkit::RowText(phone, 25),
            " Enter your BBS phone number after the country code, such as 1-555-555-0100");
  EXPECT_EQ(testkit::Cells(phone, 23, 11, 3), "1-\xFA");
  EXPECT_EQ(run.Beeps(), (Beeps{kLongBeep, kLongBeep}));
  EXPECT_EQ(testkit::RowText(run.Snap("modem"), 25), " Please choose your Modem Type");
  const nodequest::NodeApplication& a = nodequest::Application;
  EXPECT_EQ(a.bbs_name, "The Hub");
  EXPECT_EQ(a.sysop_name, "Jane Doe");
  EXPECT_EQ(a.bbs_phone, "1-555-555-0100");
  EXPECT_EQ(a.voice_phone, "1-");
  for (const std::string* s : {&a.birth_date, &a.street, &a.city, &a.state, &a.zip, &a.referred_by})
    EXPECT_EQ(*s, "");
}

TEST(Form, F2AfterTheFormEndedInState) {
  const std::string to_state = ReachField(4) + "\"555-555-0100\" Enter \"S\" Enter \"T\" Enter ";
  nqtest::Run ended_in_state = nqtest::RunNodeQuest(nqtest::kAfterNotice + to_state +
                                                    "'I' F10 snap:modem F2 +100 snap:list");
  EXPECT_TRUE(nodequest::state_field_active);
  EXPECT_EQ(testkit::RowText(ended_in_state.Snap("modem"), 25), " Please choose your Modem Type");
  EXPECT_EQ(testkit::Cells(ended_in_state.Snap("list"), 34, 23, 13), "Press Any Key");
  EXPECT_TRUE(ended_in_state.Beeps().empty());  // the list takes no notice of F2

  nqtest::Run ended_in_zip =
      nqtest::RunNodeQuest(nqtest::kAfterNotice + to_state + "\"IL\" 'Z' F10 F2 +100 snap:list");
  EXPECT_FALSE(nodequest::state_field_active);
  EXPECT_EQ(testkit::RowText(ended_in_zip.Snap("list"), 25), " Please choose your Modem Type");
}

}  // namespace
