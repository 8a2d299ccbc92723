// Every character from 32 to 255, typed into the form, the quit dialog, the
// modem list and the tosser question of a whole run: it takes its place, acts
// as that character (a hot letter), or beeps. A character above 126 is no key:
// before it had a code of its own, é moved to the previous field and à chose
// the highlighted entry of a dialog.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/headless/headless_host.h"
#include "tests/nodequest/nq_fixtures.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"

namespace {

using Beeps = std::vector<std::pair<int, int>>;

// The character as the key script types it.
std::string Typed(int c) {
  if (c == '"') return "'\"' ";
  std::string glyph = dos::Cp437ToUtf8(std::string(1, static_cast<char>(c)));
  return "\"" + glyph + "\" ";
}

bool Printable(int c) { return c >= 32 && c <= 126; }
// 127 (⌂, as Ctrl-Backspace types it) is no printable character: a field
// refuses it, a list or dialog takes no notice of it, as of a control key.
bool Foreign(int c) { return c >= 128; }

TEST(TypedCharacters, InTheFormAndTheQuitDialog) {
  for (int c = 32; c <= 255; ++c) {
    testkit::ScratchDir dir;
    nqtest::Run run = nqtest::RunNodeQuest(nqtest::kAfterNotice + std::string("snap:before ") +
                                           Typed(c) + "+300 snap:typed Esc +300 snap:asked " +
                                           Typed(c) + "+300 snap:answered");
    const dos::Machine& before = run.Snap("before");
    const dos::Machine& typed = run.Snap("typed");
    if (Printable(c)) {
      EXPECT_EQ(testkit::Cells(typed, 23, 8, 2), std::string(1, static_cast<char>(c)) + "\xFA")
          << c;
    } else {
      EXPECT_EQ(typed.cells, before.cells) << c;
      EXPECT_EQ(typed.cursor_x, before.cursor_x) << c;
    }
    EXPECT_EQ(testkit::RowText(typed, 25), " Enter the BBS Name that will appear in the NodeList")
        << c;

    const Beeps form_beep = Printable(c) ? Beeps{} : Beeps{nqtest::kShortBeep};
    if (c == 'I' || c == 'i') {  // the hot letter of " I'm Sure "
      EXPECT_EQ(run.code, 0) << c;
      EXPECT_EQ(run.Beeps(), form_beep) << c;
      continue;
    }
    EXPECT_EQ(run.code, dos::kScriptExhausted) << c;
    const dos::Machine& asked = run.Snap("asked");
    const dos::Machine& answered = run.Snap("answered");
    EXPECT_EQ(testkit::Cells(asked, 30, 12, 22), " Quit, Are you Sure ? ") << c;
    if (c == 'N' || c == 'n') {  // " NeverMind ": back to the form, which beeps at the Esc
      EXPECT_EQ(answered.cells, typed.cells) << c;
      Beeps beeps = form_beep;
      beeps.push_back(nqtest::kShortBeep);
      EXPECT_EQ(run.Beeps(), beeps) << c;
      continue;
    }
    // Space is the dialog's key to the next choice.
    if (c != ' ') {
      EXPECT_EQ(answered.cells, asked.cells) << c;
    }
    Beeps beeps = form_beep;
    if (Foreign(c)) beeps.push_back(nqtest::kShortBeep);
    EXPECT_EQ(run.Beeps(), beeps) << c;
  }
}

TEST(TypedCharacters, InTheModemListAndTheTosserQuestion) {
  for (int c = 32; c <= 255; ++c) {
    testkit::ScratchDir dir;
    nqtest::Run run = nqtest::RunNodeQuest(
        nqtest::kAfterNotice + nqtest::FormKeys(nqtest::Answers{}) + "+300 snap:modem " + Typed(c) +
        "+300 snap:modem_typed Enter " + nqtest::PickKeys(2) + "+300 snap:tosser " + Typed(c) +
        "+300 snap:tosser_typed Enter Enter Enter");
    ASSERT_EQ(run.code, 0) << c;
    std::vector<std::string> lines = nqtest::Lines(testkit::ReadFile("Doe.App"));
    ASSERT_EQ(lines.size(), 21u) << c;
    const std::string tosser = Printable(c) ? std::string(1, static_cast<char>(c)) : "";
    EXPECT_EQ(lines[18], "\xFE Mail Tosser      : " + tosser) << c;
    if (Printable(c)) {
      EXPECT_TRUE(run.Beeps().empty()) << c;
      continue;
    }
    EXPECT_EQ(run.Snap("modem_typed").cells, run.Snap("modem").cells) << c;
    EXPECT_EQ(run.Snap("tosser_typed").cells, run.Snap("tosser").cells) << c;
    EXPECT_EQ(lines[20], ",999,The_Hub,Springfield_IL,Jane_Doe,1-555-555-0100,300,XA,CM") << c;
    const Beeps list_beep = Foreign(c) ? Beeps{nqtest::kShortBeep} : Beeps{};
    Beeps beeps = list_beep;
    beeps.push_back(nqtest::kShortBeep);  // the question's
    EXPECT_EQ(run.Beeps(), beeps) << c;
  }
}

}  // namespace
