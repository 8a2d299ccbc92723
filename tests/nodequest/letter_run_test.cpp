// Whole runs that end with the letter: its name, its 21 lines, the nodelist
// line, and the runs that end before it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "nodequest/letter.h"
#include "platform/headless/headless_host.h"
#include "tests/nodequest/nodelist_check.h"
#include "tests/nodequest/nq_fixtures.h"
#include "tests/support/folder_sums.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"
#include "tests/support/small_disk.h"

namespace {

using nqtest::Answers;
using testkit::ScratchDir;

// The names of the files in the current folder.
std::vector<std::string> Files() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The screen of the start, and after a letter the line that names it.
void ExpectScreenGivenBack(const dos::Machine& m, const std::string& letter = "") {
  const std::string named =
      letter.empty() ? "" : "NodeQuest wrote your letter to the network coordinator: " + letter;
  EXPECT_EQ(testkit::RowText(m, 1), named);
  for (int y = 2; y <= 25; ++y) EXPECT_EQ(testkit::RowText(m, y), "") << y;
  EXPECT_EQ(testkit::AttrAt(m, 40, 12), 0x07);
  EXPECT_EQ(m.cursor_shape, 0x0607);
}

TEST(LetterRun, TheJaneDoeExample) {
  ScratchDir dir;
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(Answers{}, 9, 2, "FastEcho 1.41"));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"Doe.App"});
  const std::vector<std::string> expected = {
      "Dear Network Coordinator,",
      "",
      " I have read the network policy and agree to it's contents.",
      " I will also setup a node number as assigned to me for the exchange",
      " of EchoMail. ",
      "",
      "My system Information is as follows ",
      "",
      "\xFE System/BBS Name  : The Hub",
      "\xFE System Operator  : Jane Doe",
      "\xFE Date of Birth    : 1970-05-17",
      "\xFE Data Phone       : 1-555-555-0100",
      "\xFE Voice Phone      : 1-555-555-0199",
      "\xFE Street Address   : 12 Elm Street",
      "\xFE City State       : Springfield,IL",
      "\xFE Zip              : 62701",
      "\xFE Refered By       : Dr. Static",
      "\xFE Mailer Used      : FrontDoor  2.02",
      "\xFE Mail Tosser      : FastEcho 1.41",
      "",
      ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM",
  };
  EXPECT_EQ(nqtest::Lines(testkit::ReadFile("Doe.App")), expected);
  EXPECT_EQ(nqtest::NodelistProblem(expected.back()), "");
  ExpectScreenGivenBack(*run.screen, "Doe.App");
  EXPECT_TRUE(run.Beeps().empty());
}

TEST(LetterRun, SysopNames) {
  struct Case {
    const char* sysop;
    const char* file;
  };
  const Case cases[] = {
      {"Cher", "NewUser.App"},
      {"Mary Anne Smith", "Anne.App"},
      {"Bob Abernathyson", "Abernath.App"},
      {"  Jane   Doe  ", "Doe.App"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    Answers a;
    a.sysop_name = c.sysop;
    nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(a, 1, 1));
    EXPECT_EQ(run.code, 0) << c.sysop;
    EXPECT_EQ(Files(), std::vector<std::string>{c.file}) << c.sysop;
    std::vector<std::string> lines = nqtest::Lines(testkit::ReadFile(c.file));
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[9], std::string("\xFE System Operator  : ") + c.sysop);
  }
}

TEST(LetterRun, ASecondRunReplacesTheLetter) {
  ScratchDir dir;
  testkit::WriteFile("DOE.APP", std::string(3000, 'x'));
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(Answers{}, 1, 1));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"DOE.APP"});
  EXPECT_EQ(nqtest::Lines(testkit::ReadFile("DOE.APP")).size(), 21u);
}

// A letter whose name is a link to a text the program shows would destroy
// that text: the run ends with a message in light red instead, exit code 0,
// and every file as it was.
TEST(LetterRun, ALetterThatWouldOverwriteInfoTxtIsRefused) {
  ScratchDir dir;
  testkit::WriteFile("Info.txt", "What happens next\r\n");
  std::filesystem::create_symlink("Info.txt", "Doe.App");
  const testkit::FolderSums before = testkit::SumFolder();
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(Answers{}, 9, 2));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(testkit::RowText(*run.screen, 1),
            "The letter Doe.App is not written: it would overwrite Info.txt.");
  EXPECT_EQ(testkit::AttrAt(*run.screen, 1, 1), 0x0C);
  EXPECT_EQ(testkit::SumFolder(), before);
}

// Through a link to a letter kept elsewhere, that letter is replaced with its
// permission bits, and the link stays.
TEST(LetterRun, ALinkedLetterIsReplacedThroughTheLink) {
  ScratchDir dir;
  std::filesystem::create_directory("letters");
  testkit::WriteFile("letters/jane.app", "last year's letter\r\n");
  ::chmod("letters/jane.app", 0600);
  std::filesystem::create_symlink("letters/jane.app", "Doe.App");
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(Answers{}, 9, 2));
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(std::filesystem::is_symlink("Doe.App"));
  EXPECT_EQ(nqtest::Lines(testkit::ReadFile("letters/jane.app")).size(), 21u);
  struct stat st;
  ASSERT_EQ(::stat("letters/jane.app", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Doe.App", "letters"}));
}

// On a full disk the letter cannot be written: run-time error 28, and last
// year's letter stays as it was.
TEST(LetterRun, AFullDiskLeavesTheOldLetter) {
  ScratchDir dir;
  std::filesystem::create_directory("disk");
  std::optional<std::string> report = testkit::OnSmallDisk("disk", 16, [] {
    testkit::WriteFile("Doe.App", "last year's letter\r\n");
    testkit::FillDisk();
    const testkit::FolderSums before = testkit::SumFolder();
    nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(Answers{}, 9, 2));
    // The message comes where the form left the cursor.
    bool shown = dos::ScreenText(*run.screen).find("Runtime error 28 at ") != std::string::npos;
    return std::to_string(run.code) + (shown ? " shown" : " not shown") +
           (testkit::SumFolder() == before ? " unchanged" : " changed");
  });
  if (!report) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(*report, "28 shown unchanged");
}

// A letter that cannot be created (a folder of its name) is a run-time error,
// shown on a cleared row at the bottom, not over the screen it met; the
// screen moves up a row after it, as a DOS console does.
TEST(LetterRun, ARunTimeErrorComesOnTheBottomRow) {
  ScratchDir dir;
  std::filesystem::create_directory("Doe.App");
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(Answers{}, 9, 2));
  EXPECT_EQ(run.code, 21);
  EXPECT_EQ(testkit::RowText(*run.screen, 24), "Runtime error 21 at WriteApplicationLetter.");
  EXPECT_EQ(testkit::AttrAt(*run.screen, 1, 24), 0x07);
  EXPECT_EQ(testkit::AttrAt(*run.screen, 80, 24), 0x07);
  EXPECT_EQ(testkit::RowText(*run.screen, 25), "");
  EXPECT_EQ(run.screen->cursor_y + 1, 25);
  EXPECT_EQ(run.screen->cursor_shape, 0x0607);
}

TEST(LetterRun, FileNameOfTheSysopsName) {
  struct Case {
    const char* sysop;
    const char* file;
  };
  const Case cases[] = {
      {"Jane Doe", "Doe.App"},
      {"", "NewUser.App"},
      {"   ", "NewUser.App"},
      {" Jane", "NewUser.App"},
      {"A B C D", "B.App"},
      {"Jane Dough-Nuts", "Dough-Nu.App"},
      {"Jane Doe ", "Doe.App"},      // no blank in the file name
      {"Jane Doe, Jr", "Doe.App"},   // nor a comma
      {"Jim ../../etc", "etc.App"},  // nor a way out of the folder
      {"Jim C:\\TEMP\\X", "CTEMPX.App"},
      // Leading dots would hide the letter: they are left out too.
      {"Jim ..", "NewUser.App"},
      {"Jim ..\\Doe", "Doe.App"},
      {"Jim .Doe.Jr", "Doe.Jr.App"},
      {"Jim ...abcdefghij", "abcdefgh.App"},
  };
  for (const Case& c : cases) EXPECT_EQ(nodequest::LetterFileName(c.sysop), c.file) << c.sysop;
}

TEST(LetterRun, APathInTheNameStaysInTheFolder) {
  ScratchDir dir;
  std::filesystem::create_directory("inner");
  std::filesystem::current_path("inner");
  Answers a;
  a.sysop_name = "Jim ../x";
  nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(a, 1, 1));
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"x.App"});
  std::filesystem::current_path("..");
  EXPECT_EQ(Files(), std::vector<std::string>{"inner"});
}

TEST(LetterRun, CommasStayInTheLetterButNotInTheNodelistLine) {
  struct Case {
    Answers answers;
    int line;  // 1-based line of the letter with the answer as typed
    const char* typed;
    const char* nodelist;
  };
  auto with = [](auto field, const char* value) {
    Answers a;
    a.*field = value;
    return a;
  };
  const Case cases[] = {
      {with(&Answers::city, "Springfield, Ill"), 15, "\xFE City State       : Springfield, Ill,IL",
       ",999,The_Hub,Springfield_Ill_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM"},
      {with(&Answers::bbs_name, "The Hub, West"), 9, "\xFE System/BBS Name  : The Hub, West",
       ",999,The_Hub_West,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM"},
      {with(&Answers::sysop_name, "Jane Doe, Jr"), 10, "\xFE System Operator  : Jane Doe, Jr",
       ",999,The_Hub,Springfield_IL,Jane_Doe_Jr,1-555-555-0100,9600,HST,XA,CM"},
      {with(&Answers::state, "I,"), 15, "\xFE City State       : Springfield,I,",
       ",999,The_Hub,Springfield_I,Jane_Doe,1-555-555-0100,9600,HST,XA,CM"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    nqtest::Run run = nqtest::RunNodeQuest(nqtest::RunScript(c.answers, 9, 2));
    ASSERT_EQ(run.code, 0) << c.typed;
    std::vector<std::string> lines = nqtest::Lines(testkit::ReadFile("Doe.App"));
    ASSERT_EQ(lines.size(), 21u) << c.typed;
    EXPECT_EQ(lines[static_cast<size_t>(c.line - 1)], c.typed);
    EXPECT_EQ(lines[20], c.nodelist);
    EXPECT_EQ(nqtest::NodelistProblem(lines[20]), "") << lines[20];
  }
}

TEST(LetterRun, TheQuestionsAnswersAndTheirEsc) {
  struct Case {
    const char* name;
    std::string keys;  // from the tosser question on
    const char* mailer;
    const char* tosser;
    const char* nodelist;
  };
  const std::string never_mind = nqtest::kNeverMind;
  const Case cases[] = {
      {"all answered", "\"Squish\" Enter Alt-D \"FD 2.02 beta\" Enter Enter", "FD 2.02 beta",
       "Squish", ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM"},
      {"No", "Enter Enter Right Enter", "FrontDoor  2.02", "",
       ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,MO"},
      {"Esc on the tosser", "\"Squish\" " + never_mind + "Enter Enter", "FrontDoor  2.02", "",
       ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM"},
      {"Esc on the mailer's name", "Enter Alt-D \"Mine\" " + never_mind + "Enter",
       "FrontDoor  2.02", "", ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA,CM"},
      {"Esc on 24 hours", "Enter Enter " + never_mind, "FrontDoor  2.02", "",
       ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,9600,HST,XA"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string script = nqtest::kAfterNotice + nqtest::FormKeys(Answers{}) + nqtest::PickKeys(9) +
                         nqtest::PickKeys(2) + c.keys;
    nqtest::Run run = nqtest::RunNodeQuest(script);
    ASSERT_EQ(run.code, 0) << c.name;
    std::vector<std::string> lines = nqtest::Lines(testkit::ReadFile("Doe.App"));
    ASSERT_EQ(lines.size(), 21u) << c.name;
    EXPECT_EQ(lines[17], std::string("\xFE Mailer Used      : ") + c.mailer) << c.name;
    EXPECT_EQ(lines[18], std::string("\xFE Mail Tosser      : ") + c.tosser) << c.name;
    EXPECT_EQ(lines[20], c.nodelist) << c.name;
    EXPECT_EQ(nqtest::NodelistProblem(lines[20]), "") << c.name;
  }
}

TEST(LetterRun, EscThenImSureEndsEveryScreenWithoutALetter) {
  const std::string form = nqtest::FormKeys(Answers{});
  struct Case {
    const char* screen;
    std::string keys;
  };
  const Case cases[] = {
      {"form", ""},
      {"form, a later field", "\"The Hub\" Enter \"Jane\""},
      {"state list",
       "\"A\" Enter \"B\" Enter \"C\" Enter Enter Enter \"S\" Enter \"T\" Enter F2 +100"},
      {"modem list", form},
      {"mailer list", form + nqtest::PickKeys(9)},
      {"tosser", form + nqtest::PickKeys(9) + nqtest::PickKeys(2)},
      {"mailer name", form + nqtest::PickKeys(9) + nqtest::PickKeys(2) + "Enter"},
      {"24 hours", form + nqtest::PickKeys(9) + nqtest::PickKeys(2) + "Enter Enter"},
      {"second confirmation", "Esc +100"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + c.keys + " Esc +100 Enter");
    EXPECT_EQ(run.code, 0) << c.screen;
    EXPECT_TRUE(Files().empty()) << c.screen;
    ExpectScreenGivenBack(*run.screen);
    EXPECT_TRUE(run.Beeps().empty()) << c.screen;
  }
}

}  // namespace
