// The nodelist line for every modem and every mailer of the lists, checked
// against the nodelist format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nodequest/nodelist_check.h"
#include "tests/nodequest/nq_fixtures.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"

namespace {

using nqtest::NodelistProblem;

TEST(NodelistCheck, AcceptsWellFormedEntries) {
  for (const char* line : {
           ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM",
           ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,,CM",
           ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,300,XX",
           ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,2400",
           "Hub,100,Neon_Catacombs,Milwaukee_WI,Synaptic,1-414-555-0123,9600,V32b,V42b,XA,CM",
       })
    EXPECT_EQ(NodelistProblem(line), "") << line;
}

TEST(NodelistCheck, RejectsBrokenEntries) {
  struct Case {
    const char* line;
    const char* problem;
  };
  const Case cases[] = {
      {",999,The Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM", "a blank in the line"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100", "too few fields"},
      {",999,The,Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM", "phone Jane_Doe"},
      {",999,The_Hub,Springfield_IL,Doe,Jane,1-555-555-0100,9600,HST,XA,CM", "phone Jane"},
      {",999,The_Hub,Springfield,Ill_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM", "phone Jane_Doe"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,C,M", "flag C"},
      {",99x,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600", "node number 99x"},
      {",999,,Springfield_IL,Jane_Doe,1-555-555-0100,9600", "empty name field 3"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9601", "baud rate 9601"},
      {"Boss,999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600", "unknown keyword Boss"},
      {",999,The_Hub,Springfield_IL,,1-555-555-0100,9600", "empty name field 5"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-,9600", "phone 1-"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-555.555.0100,9600", "phone 1-555.555.0100"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100E,9600", "phone 1-555-555-0100E"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-555--0100,9600", "phone 1-555--0100"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-555-0100-,9600", "phone 1-555-0100-"},
      {",999,The_Hub,Springfield_IL,Jane_Doe,1-5550100,9600", "phone 1-5550100"},
  };
  for (const Case& c : cases) EXPECT_EQ(NodelistProblem(c.line), c.problem) << c.line;
}

// The letter's last line after a whole run with these list entries.
std::string NodelistLineOfRun(int modem, int mailer, std::string* mailer_line = nullptr) {
  testkit::ScratchDir dir;
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(nqtest::Answers{}, modem, mailer));
  EXPECT_EQ(run.code, 0);
  std::vector<std::string> lines = nqtest::Lines(testkit::ReadFile("Doe.App"));
  if (lines.size() != 21) {
    ADD_FAILURE() << "letter of " << lines.size() << " lines";
    return "";
  }
  if (mailer_line) *mailer_line = lines[17];
  return lines[20];
}

const std::string kStart = ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,";

TEST(NodelistLine, EveryModem) {
  const char* const flags[15] = {
      "300",          "1200",     "2400",     "2400,MNP", "9600,V29",     "9600,V32",
      "9600,V32,V42", "9600,H96", "9600,HST", "9600,HST", "9600,HST,V32", "9600,HST,V32b,V42b",
      "9600,MAX",     "9600,PEP", "9600,CSP",
  };
  for (int n = 1; n <= 15; ++n) {
    std::string line = NodelistLineOfRun(n, 2);
    EXPECT_EQ(line, kStart + flags[n - 1] + ",XA,CM") << "modem " << n;
    EXPECT_EQ(NodelistProblem(line), "") << "modem " << n;
  }
}

TEST(NodelistLine, EveryMailer) {
  struct Mailer {
    const char* name;  // as the letter names it
    const char* flag;
  };
  const Mailer mailers[16] = {
      {"FrontDoor  1.99b", "XX"},
      {"FrontDoor  2.02", "XA"},
      {"Dutchie 2.90B", "XA"},
      {"Dutchie 2.90c", "XA"},
      {"BinkleyTern  2.0", "XB"},
      {"BinkleyTerm  2.1", "XA"},
      {"D'Bridge 1.30", "XX"},
      {"Tims", "XP"},
      {"Opus 1.1", "XR"},
      {"Opus 1.03", "XR"},
      {"SeaDog", "XP"},
      {"Fido  12m", "XW"},
      {"Tabby", "XW"},
      {"InterMail ", "XA"},
      {"Fruity Dog", ""},
      {"Other", ""},
  };
  for (int n = 1; n <= 16; ++n) {
    std::string mailer_line;
    std::string line = NodelistLineOfRun(3, n, &mailer_line);
    EXPECT_EQ(line, kStart + "2400," + mailers[n - 1].flag + ",CM") << "mailer " << n;
    EXPECT_EQ(NodelistProblem(line), "") << "mailer " << n;
    EXPECT_EQ(mailer_line, std::string("\xFE Mailer Used      : ") + mailers[n - 1].name);
  }
}

nqtest::Answers WithPhone(const char* typed) {
  nqtest::Answers a;
  a.bbs_phone = typed;
  return a;
}

nqtest::Answers WithSysop(const char* typed) {
  nqtest::Answers a;
  a.sysop_name = typed;
  return a;
}

// At F10 the form keeps what the nodelist line cannot hold: a long beep, the
// field to mend active, and a help line that says what is wrong.
TEST(NodelistLine, F10RefusesWhatTheLineCannotHold) {
  struct Case {
    std::string form_keys;
    int field;
    const char* help;
  };
  const char* const kPrefixOnly =
      " Enter your BBS phone number after the country code, such as 1-555-555-0100";
  const char* const kGap =
      " A dash or a point with no digits beside it: write it as 1-555-555-0100";
  const char* const kTooFew =
      " Enter the BBS phone with country and area code, such as 1-555-555-0100";
  const char* const kNoE =
      " The nodelist takes only digits and dashes: no E in the BBS phone number";
  const char* const kNoSysop =
      " Enter the SysOp's name: the nodelist cannot list a system without one";
  auto typed = [](const nqtest::Answers& a) { return nqtest::FormKeys(a); };
  // The phone field emptied, for a number typed without the "1-".
  const std::string own_phone = "\"The Hub\" Enter \"Jane Doe\" Enter \"1970\" Enter Alt-D ";
  const Case cases[] = {
      {typed(WithPhone("")), 4, kPrefixOnly},  // Enter keeps "1-"
      {typed(WithPhone(".")), 4, kPrefixOnly},     {own_phone + "\"-\" F10", 4, kPrefixOnly},
      {typed(WithPhone("555-5550100E")), 4, kNoE}, {typed(WithPhone("5e5")), 4, kNoE},
      {typed(WithPhone("555--0100")), 4, kGap},    {typed(WithPhone("555-0100-")), 4, kGap},
      {typed(WithPhone("555..0100")), 4, kGap},    {own_phone + "\"-1-555-0100\" F10", 4, kGap},
      {typed(WithPhone("5550100")), 4, kTooFew},   {own_phone + "\"15555550100\" F10", 4, kTooFew},
      {typed(WithSysop("   ")), 2, kNoSysop},      {typed(WithSysop(", ,")), 2, kNoSysop},
  };
  for (const Case& c : cases) {
    testkit::ScratchDir dir;
    nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + c.form_keys);
    const std::string& what = c.form_keys;
    EXPECT_EQ(run.code, dos::kScriptExhausted) << what;
    EXPECT_EQ(testkit::RowText(*run.screen, 25), c.help) << what;
    EXPECT_EQ(run.screen->cursor_y + 1, 7 + c.field) << what;
    EXPECT_EQ(testkit::AttrAt(*run.screen, 23, 7 + c.field), 0x4F) << what;
    EXPECT_EQ(run.Beeps().back(), nqtest::kLongBeep) << what;
  }
}

// Forms the program takes: each letter's nodelist line passes the format's
// check, a "." of the phone written as "-" there (the letter's own line keeps
// what was typed).
TEST(NodelistLine, EveryAcceptedFormGivesALineTheFormatHolds) {
  struct Case {
    std::string form_keys;
    const char* data_phone;  // the letter's line 12, after its label
    const char* nodelist;
  };
  auto typed = [](const nqtest::Answers& a) { return nqtest::FormKeys(a); };
  nqtest::Answers odd_names;
  odd_names.bbs_name = " The ~Hub #1!";
  odd_names.sysop_name = "  Jane   Doe, Jr.";
  odd_names.city = ",";
  odd_names.state = ",,";
  const Case cases[] = {
      {typed({}), "1-555-555-0100", ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,"},
      {typed(WithPhone("555.555.0100")), "1-555.555.0100",
       ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,"},
      {typed(WithPhone("555.555-0100")), "1-555.555-0100",
       ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,"},
      {typed(WithPhone("555-0100")), "1-555-0100",
       ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-0100,"},
      {typed(WithPhone("20.7946.0018")), "1-20.7946.0018",
       ",999,The_Hub,Springfield_IL,Jane_Doe,1-20-7946-0018,"},
      {typed(odd_names), "1-555-555-0100", ",999,_The_~Hub_#1!,_,__Jane___Doe_Jr.,1-555-555-0100,"},
      // F10 as soon as the line has what it needs: no city, no state.
      {"\"The Hub\" Enter \"Jane Doe\" Enter \"1970\" Enter \"555-555-0100\" F10 ",
       "1-555-555-0100", ",999,The_Hub,_,Jane_Doe,1-555-555-0100,"},
  };
  for (const Case& c : cases) {
    testkit::ScratchDir dir;
    nqtest::Run run =
        nqtest::RunNodeQuest(nqtest::kAfterNotice + c.form_keys + nqtest::PickKeys(9) +
                             nqtest::PickKeys(2) + "Enter Enter Enter");
    EXPECT_EQ(run.code, 0) << c.form_keys;
    std::vector<std::string> lines = nqtest::Lines(testkit::ReadFile("Doe.App"));
    ASSERT_EQ(lines.size(), 21u) << c.form_keys;
    EXPECT_EQ(lines[11], std::string("\xFE Data Phone       : ") + c.data_phone);
    EXPECT_EQ(lines[20], std::string(c.nodelist) + "9600,HST,XA,CM");
    EXPECT_EQ(NodelistProblem(lines[20]), "") << lines[20];
  }
}

}  // namespace
