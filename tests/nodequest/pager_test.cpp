// The text pager of Intro.txt and Info.txt, and the shipped texts.
#include <gtest/gtest.h>

#include <string>

#include "tests/nodequest/nq_fixtures.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"

namespace {

using testkit::AttrAt;
using testkit::CharAt;
using testkit::ScratchDir;

const char kPrompt[] = "\xB4 Press Any Key \xC3";

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

void ExpectPrompt(const dos::Machine& m) {
  EXPECT_EQ(testkit::Cells(m, 32, 25, 17), kPrompt);
  EXPECT_EQ(AttrAt(m, 32, 25), 0x1F);
  EXPECT_EQ(AttrAt(m, 48, 25), 0x1F);
}

bool ShowsForm(const dos::Machine& m) { return testkit::RowText(m, 24) == " Press F10 when Done"; }

TEST(Notice, FourLinesInYellowForFourSeconds) {
  ScratchDir dir;
  nqtest::Run run = nqtest::RunNodeQuest("@1000 snap:notice @3950 snap:still @4200 snap:form");
  const dos::Machine& notice = run.Snap("notice");
  for (int y = 1; y <= 25; ++y) {
    bool text_row = y >= 9 && y <= 12;
    EXPECT_EQ(testkit::RowText(notice, y).empty(), !text_row) << y;
    EXPECT_EQ(AttrAt(notice, 1, y), text_row ? 0x0E : 0x00) << y;
    EXPECT_EQ(AttrAt(notice, 80, y), 0x00) << y;
  }
  EXPECT_EQ(run.Snap("still").cells, notice.cells);
  EXPECT_TRUE(ShowsForm(run.Snap("form")));
}

TEST(Notice, AKeyEndsItAndIsThrownAway) {
  ScratchDir dir;
  nqtest::Run run = nqtest::RunNodeQuest("@1000 'x' @1300 snap:form");
  EXPECT_TRUE(ShowsForm(run.Snap("form")));
  EXPECT_EQ(testkit::Cells(*run.screen, 23, 8, 1), "\xFA");
}

TEST(Pager, TwentyTwoLinesAreOnePage) {
  ScratchDir dir;
  testkit::WriteFile("Intro.txt", NumberedLines(22));
  nqtest::Run run = nqtest::RunNodeQuest("@5000 snap:page Enter +100 snap:after");
  const dos::Machine& page = run.Snap("page");
  EXPECT_EQ(CharAt(page, 1, 1), 0xDA);
  EXPECT_EQ(CharAt(page, 80, 25), 0xD9);
  EXPECT_EQ(AttrAt(page, 1, 1), 0x1E);
  for (int i = 1; i <= 22; ++i) {
    EXPECT_EQ(testkit::Cells(page, 1, 1 + i, 12),
              "\xB3 line " + std::to_string(i) + std::string(i < 10 ? 4 : 3, ' '));
    EXPECT_EQ(AttrAt(page, 3, 1 + i), 0x17);
    EXPECT_EQ(AttrAt(page, 40, 1 + i), 0x1E);
  }
  EXPECT_EQ(testkit::Cells(page, 2, 24, 78), std::string(78, ' '));
  ExpectPrompt(page);
  EXPECT_TRUE(ShowsForm(run.Snap("after")));
}

TEST(Pager, TheTwentyThirdLineOnASecondPage) {
  ScratchDir dir;
  testkit::WriteFile("Intro.txt", NumberedLines(23));
  nqtest::Run run = nqtest::RunNodeQuest("@5000 Enter +100 snap:second Enter +100 snap:after");
  const dos::Machine& second = run.Snap("second");
  EXPECT_EQ(testkit::Cells(second, 3, 2, 8), "line 23 ");
  for (int y = 3; y <= 24; ++y) {
    EXPECT_EQ(testkit::Cells(second, 2, y, 78), std::string(78, ' ')) << y;
    EXPECT_EQ(AttrAt(second, 2, y), 0x11) << y;
  }
  ExpectPrompt(second);
  EXPECT_TRUE(ShowsForm(run.Snap("after")));
}

TEST(Pager, AnEmptyFileShowsNoPrompt) {
  ScratchDir dir;
  testkit::WriteFile("intro.TXT", "");
  nqtest::Run run = nqtest::RunNodeQuest("@5000 'A'");
  EXPECT_TRUE(ShowsForm(*run.screen));
  EXPECT_EQ(testkit::Cells(*run.screen, 23, 8, 2), "A\xFA");  // the key went to the form
}

TEST(Pager, LinesAsTextFilesHaveThem) {
  ScratchDir dir;
  std::string long_line(300, 'x');
  long_line[77] = 'y';
  testkit::WriteFile("Intro.txt", "one\r\ntwo\nthree\r" + long_line + "\r\nafter\r\nfour\x1A" +
                                      "gone\r\nnot shown\r\n");
  nqtest::Run run = nqtest::RunNodeQuest("@5000 snap:page Enter");
  const dos::Machine& page = run.Snap("page");
  EXPECT_EQ(testkit::Cells(page, 3, 2, 4), "one ");
  EXPECT_EQ(testkit::Cells(page, 3, 3, 4), "two ");
  EXPECT_EQ(testkit::Cells(page, 3, 4, 6), "three ");
  // A long line runs over the right frame to the row's end, not beyond.
  EXPECT_EQ(testkit::Cells(page, 3, 5, 78), std::string(77, 'x') + "y");
  EXPECT_EQ(CharAt(page, 1, 6), 0xB3);
  EXPECT_EQ(testkit::Cells(page, 3, 6, 6), "after ");
  // Ctrl-Z ends the text, also inside a line.
  EXPECT_EQ(testkit::Cells(page, 3, 7, 8), "four    ");
  EXPECT_EQ(testkit::Cells(page, 2, 8, 78), std::string(78, ' '));
  ExpectPrompt(page);
}

TEST(Pager, EscAtTheIntroIsIgnored) {
  ScratchDir dir;
  testkit::WriteFile("Intro.txt", NumberedLines(3));
  nqtest::Run run = nqtest::RunNodeQuest("@5000 Esc +100 snap:still Right Enter +100 snap:after");
  const dos::Machine& still = run.Snap("still");
  EXPECT_EQ(testkit::Cells(still, 3, 2, 6), "line 1");
  ExpectPrompt(still);
  // Right went on: Enter was the form's first key.
  EXPECT_TRUE(ShowsForm(run.Snap("after")));
  EXPECT_EQ(run.Beeps(), (std::vector<std::pair<int, int>>{nqtest::kLongBeep}));
}

TEST(Pager, PromptKeysThatDoNotCount) {
  ScratchDir dir;
  testkit::WriteFile("Intro.txt", NumberedLines(3));
  nqtest::Run run = nqtest::RunNodeQuest("@5000 Esc Esc snap:still 'q'");
  ExpectPrompt(run.Snap("still"));
  EXPECT_TRUE(ShowsForm(*run.screen));
}

TEST(Pager, InfoAfterTheLetterWithTheQuitConfirmation) {
  ScratchDir dir;
  testkit::WriteFile("Info.txt", "Send it to Synaptic.\r\n");
  nqtest::Run run =
      nqtest::RunNodeQuest(nqtest::RunScript(nqtest::Answers{}, 9, 2) +
                           " +100 snap:info Esc +100 snap:asked Right Enter +100 snap:back Enter");
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(testkit::Exists("Doe.App"));
  const dos::Machine& info = run.Snap("info");
  EXPECT_EQ(testkit::Cells(info, 3, 2, 20), "Send it to Synaptic.");
  ExpectPrompt(info);
  EXPECT_EQ(testkit::Cells(run.Snap("asked"), 30, 12, 22), " Quit, Are you Sure ? ");
  EXPECT_EQ(run.Snap("back").cells, info.cells);
  EXPECT_EQ(testkit::RowText(*run.screen, 2), "");
}

TEST(Pager, QuittingAtInfoKeepsTheLetter) {
  ScratchDir dir;
  testkit::WriteFile("INFO.TXT", "Send it to Synaptic.\r\n");
  nqtest::Run run =
      nqtest::RunNodeQuest(nqtest::RunScript(nqtest::Answers{}, 9, 2) + " +100 Esc +100 Enter");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(nqtest::Lines(testkit::ReadFile("Doe.App")).size(), 21u);
}

std::string ShippedText(const char* name) {
  return testkit::ReadFile(std::string(NODEQUEST_TEXTS_DIR) + "/" + name);
}

TEST(ShippedTexts, FitInsideThePagersFrame) {
  for (const char* name : {"Intro.txt", "Info.txt"}) {
    std::string text = ShippedText(name);
    ASSERT_FALSE(text.empty()) << name;
    std::vector<std::string> lines = nqtest::Lines(text);
    EXPECT_GT(lines.size(), 10u) << name;
    for (const std::string& line : lines) EXPECT_LE(line.size(), 76u) << name << ": " << line;
    // Both say which word of the name names the letter.
    EXPECT_NE(text.find("second word of"), std::string::npos) << name;
  }
  // Where to send the letter: the coordinator's network address.
  EXPECT_NE(ShippedText("Info.txt").find("Synaptic at\r\n     96:414/100@glixnet"),
            std::string::npos);
}

// Each shipped text is one page: its last line on the first page, and one
// key goes on.
TEST(ShippedTexts, EachIsOnePage) {
  ScratchDir dir;
  testkit::WriteFile("Intro.txt", ShippedText("Intro.txt"));
  testkit::WriteFile("Info.txt", ShippedText("Info.txt"));
  nqtest::Run run = nqtest::RunNodeQuest(
      "@5000 snap:intro Enter +100 snap:form " + nqtest::FormKeys(nqtest::Answers{}) +
      nqtest::PickKeys(9) + nqtest::PickKeys(2) + "Enter Enter Enter +300 snap:info Enter");
  EXPECT_EQ(run.code, 0);
  std::vector<std::string> intro = nqtest::Lines(ShippedText("Intro.txt"));
  EXPECT_EQ(testkit::Cells(run.Snap("intro"), 3, 1 + static_cast<int>(intro.size()), 40),
            intro.back().substr(0, 40));
  ExpectPrompt(run.Snap("intro"));
  EXPECT_TRUE(ShowsForm(run.Snap("form")));
  std::vector<std::string> info = nqtest::Lines(ShippedText("Info.txt"));
  EXPECT_EQ(testkit::Cells(run.Snap("info"), 3, 1 + static_cast<int>(info.size()), 40),
            info.back().substr(0, 40));
  ExpectPrompt(run.Snap("info"));
  EXPECT_EQ(testkit::RowText(*run.screen, 1),
            "NodeQuest wrote your letter to the network coordinator: Doe.App");
}

}  // namespace
