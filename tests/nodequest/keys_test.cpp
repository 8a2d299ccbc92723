// One-byte key codes, the key hook and the pause.
#include <gtest/gtest.h>

#include <vector>

#include "nodequest/toolkit/keys.h"
#include "platform/core/console.h"
#include "tests/nodequest/nq_fixtures.h"

namespace {

using namespace toolkit;

TEST(WaitKey, CodesOfTheKeys) {
  struct Case {
    const char* key;
    int code;
  };
  const Case cases[] = {
      {"Backspace", 8},
      {"Tab", 9},
      {"Enter", 13},
      {"Esc", 27},
      {"'a'", 97},
      {"'~'", 126},
      {"ShiftTab", 143},
      {"Alt-E", 146},
      {"Alt-D", 160},
      {"F1", 187},
      {"F2", 188},
      {"F10", 196},
      {"Home", 199},
      {"Up", 200},
      {"PgUp", 201},
      {"Left", 203},
      {"Right", 205},
      {"End", 207},
      {"Down", 208},
      {"PgDn", 209},
      {"Ins", 210},
      {"Del", 211},
      {"CtrlLeft", 243},
      {"CtrlRight", 244},
      {"Alt-1", 248},
      {"Alt-9", 134},
      {"Alt-0", 135},
      // Typed characters above 127 share one code that no key has.
      {"'\u00E9'", 0},
      {"'\u00C6'", 0},
      {"'\u00A0'", 0},
      {"'\u2302'", 127},
  };
  for (const Case& c : cases) {
    int got = -1;
    nqtest::Run run = nqtest::RunToolkit(c.key, [&] { got = Wait_Key(); });
    EXPECT_EQ(got, c.code) << c.key;
  }
}

TEST(WaitKey, ScanCodesOutsideTheRangesAreDropped) {
  for (int scan : {1, 14, 26, 29, 39, 43, 51, 58, 69, 70, 74, 76, 78, 141, 200})
    EXPECT_EQ(Key_Code_Of_Scan(static_cast<uint8_t>(scan)), -1) << scan;
  for (int scan : {15, 25, 30, 38, 44, 50, 59, 68, 71, 73, 75, 77, 79, 127})
    EXPECT_EQ(Key_Code_Of_Scan(static_cast<uint8_t>(scan)), 128 + scan) << scan;
  EXPECT_EQ(Key_Code_Of_Scan(128), 134);
  EXPECT_EQ(Key_Code_Of_Scan(140), 146);

  int got = -1;
  nqtest::Run run = nqtest::RunToolkit("", [&] {
    dos::M().keyboard.queue.push_back({0, 74});  // an extended code the toolkit drops
    dos::M().keyboard.queue.push_back({0, 72});
    got = Wait_Key();
  });
  EXPECT_EQ(got, 200);
}

std::vector<int> Seen;

// Opens a "screen" of its own on 'x': the key read there passes the hook too.
void NestingHook(uint8_t code) {
  Seen.push_back(code);
  if (code == 'x') Wait_Key();
}

TEST(KeyHook, SeesEveryKeyAlsoInsideScreensItOpens) {
  Seen.clear();
  std::vector<int> returned;
  nqtest::Run run = nqtest::RunToolkit("'x' 'x' 'y' 'z'", [&] {
    Set_Key_Hook(NestingHook);
    returned.push_back(Wait_Key());
    returned.push_back(Wait_Key());
  });
  EXPECT_EQ(Seen, (std::vector<int>{'x', 'x', 'y', 'z'}));
  EXPECT_EQ(returned, (std::vector<int>{'x', 'z'}));
}

TEST(PauseOrKey, EndsAtTheTimeOrAtAKeyAndThrowsTheKeyAway) {
  struct Case {
    const char* script;
    int64_t ends_at_ms;
    int next_key;  // read after the pause; -1: none left
  };
  const Case cases[] = {
      {"", 4000, -1},          {"@1550 'a' @9000 'b'", 1600, 'b'},
      {"@0 Up 'c'", 0, 'c'},  // an extended key: both of its bytes go
      {"@4000 'a'", 4000, -1}, {"@4001 'a'", 4000, 'a'},
  };
  for (const Case& c : cases) {
    int64_t ended = -1;
    int next = -1;
    nqtest::Run run = nqtest::RunToolkit(c.script, [&] {
      Pause_Or_Key(4000);
      ended = dos::NowMs();
      next = dos::GetKey();
    });
    EXPECT_EQ(ended, c.ends_at_ms) << c.script;
    if (c.next_key < 0) {
      EXPECT_EQ(run.code, dos::kScriptExhausted) << c.script;
    } else {
      EXPECT_EQ(next, c.next_key) << c.script;
    }
  }
}

}  // namespace
