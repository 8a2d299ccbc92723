// The keyboard model: the BIOS pairs and port 60h bytes of every stroke as
// the headless host's script gives it, the 15-key type-ahead buffer with the
// keys held beyond it, releases, and Ctrl-Break.
#include "platform/core/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/console.h"
#include "platform/core/keys.h"
#include "platform/core/machine.h"
#include "tests/platform/headless/run_on.h"
#include "tests/platform/key_cases.h"

namespace dos {
namespace {

using testing::RunOn;

TEST(Keyboard, ScriptKeysGiveThePcsPairsAndPortBytes) {
  for (const keycases::KeyCase& c : keycases::Cases()) {
    HeadlessHost host(std::string("@10 ") + c.script);
    Keyboard seen;
    int code = RunOn(host, [&] {
      Delay(20);
      seen = M().keyboard;
    });
    ASSERT_EQ(code, 0) << c.name;
    ASSERT_EQ(seen.queue.size(), c.queued ? 1u : 0u) << c.name;
    if (c.queued) {
      EXPECT_EQ(seen.queue.front(), (KeyPress{c.ch, c.scan})) << c.name;
    }
    EXPECT_EQ(keycases::Hex({seen.sent.begin(), seen.sent.end()}), keycases::Hex(c.port60))
        << c.name;
  }
}

// The names programs compare with are the codes the keyboard gives.
TEST(Keyboard, ProgramKeyNamesAgreeWithTheKeyboard) {
  struct Case {
    Key key;
    int mods;
    uint8_t expected;
  } cases[] = {{Key::kUp, 0, key::kUp},
               {Key::kDown, 0, key::kDown},
               {Key::kLeft, 0, key::kLeft},
               {Key::kRight, 0, key::kRight},
               {Key::kHome, 0, key::kHome},
               {Key::kEnd, 0, key::kEnd},
               {Key::kPageUp, 0, key::kPgUp},
               {Key::kPageDown, 0, key::kPgDn},
               {Key::kInsert, 0, key::kIns},
               {Key::kDelete, 0, key::kDel},
               {Key::kF1, 0, key::kF1},
               {Key::kF2, 0, key::kF2},
               {Key::kF10, 0, key::kF10},
               {Key::kTab, kModShift, key::kShiftTab},
               {Key::kLeft, kModCtrl, key::kCtrlLeft},
               {Key::kRight, kModCtrl, key::kCtrlRight}};
  for (const Case& c : cases) EXPECT_EQ(StrokeFor(c.key, c.mods).pair.scan, c.expected);
  EXPECT_EQ(StrokeFor(Key::kEnter, 0).pair.ch, key::kEnter);
  EXPECT_EQ(StrokeFor(Key::kEsc, 0).pair.ch, key::kEsc);
  EXPECT_EQ(StrokeFor(Key::kBackspace, 0).pair.ch, key::kBackspace);
}

// Forty keys typed at one instant: fifteen in the buffer, the rest held, and
// every one delivered in order as the program reads.
TEST(Keyboard, TypeAheadHoldsFifteenAndLosesNone) {
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  HeadlessHost host("@100 \"" + typed + "\"");
  std::string read;
  size_t buffered = 0, held = 0;
  RunOn(host, [&] {
    Delay(200);
    buffered = M().keyboard.queue.size();
    held = M().keyboard.held.size();
    for (size_t i = 0; i < typed.size(); ++i) read += static_cast<char>(GetKey());
  });
  EXPECT_EQ(buffered, 15u);
  EXPECT_EQ(held, 25u);
  EXPECT_EQ(read, typed);
}

TEST(Keyboard, FlushingEmptiesTheHeldKeysToo) {
  HeadlessHost host("@100 \"" + std::string(30, 'x') + "\" @300 'z'");
  int got = 0;
  RunOn(host, [&] {
    Delay(200);
    FlushKeys();
    EXPECT_FALSE(KeyWaiting());
    got = GetKey();
  });
  EXPECT_EQ(got, 'z');
}

TEST(Keyboard, AssumedReleaseComesAfterItsTime) {
  HeadlessHost host("@100 Up");
  RunOn(host, [] {
    Delay(100 + kAssumedReleaseUs / 1000 - 1);
    EXPECT_EQ(ReadKeyboardPort(), 0x48) << "still down";
    Delay(1);
    EXPECT_EQ(ReadKeyboardPort(), 0xC8);
    EXPECT_EQ(keycases::Hex({M().keyboard.sent.begin(), M().keyboard.sent.end()}), "E0 48 E0 C8");
  });
}

// A key that comes down before the last one's release was due: the last one
// goes up first, so the port ends on the new key's make code.
TEST(Keyboard, NextKeyReleasesTheLastOneFirst) {
  Machine m;
  KeyDown(m, Key::kA, 0, false);
  m.now_us += 10000;
  KeyDown(m, Key::kB, 0, false);
  EXPECT_EQ(keycases::Hex({m.keyboard.sent.begin(), m.keyboard.sent.end()}), "1E 9E 30");
  m.now_us += kAssumedReleaseUs;
  ServiceKeyboard(m);
  EXPECT_EQ(m.keyboard.port60, 0xB0);
}

TEST(Keyboard, ReportedReleaseIsNotAssumed) {
  Machine m;
  KeyDown(m, Key::kEsc, 0, true);
  m.now_us += 10 * kAssumedReleaseUs;
  ServiceKeyboard(m);
  EXPECT_EQ(m.keyboard.port60, 0x01);
  KeyUp(m, Key::kEsc);
  EXPECT_EQ(m.keyboard.port60, 0x81);
  EXPECT_EQ(m.keyboard.queue.size(), 1u) << "a release queues nothing";
}

// A press and its release reported together (a window's event batch): the
// port shows the make code until the program has read it, or until the
// release would have been assumed; then the break code follows.
TEST(Keyboard, ReleaseWaitsForTheMakeCodeToBeRead) {
  Machine m;
  KeyDown(m, Key::kEsc, 0, true);
  KeyUp(m, Key::kEsc);
  ServiceKeyboard(m);
  EXPECT_EQ(ReadPort60(m), 0x01);
  EXPECT_EQ(ReadPort60(m), 0x01) << "the break comes at the next service, not in the read";
  ServiceKeyboard(m);
  EXPECT_EQ(ReadPort60(m), 0x81);

  Machine unread;  // a program that never reads the port
  KeyDown(unread, Key::kUp, 0, true);
  unread.now_us += 1000;
  KeyUp(unread, Key::kUp);
  unread.now_us += kAssumedReleaseUs - 1001;
  ServiceKeyboard(unread);
  EXPECT_EQ(unread.keyboard.port60, 0x48);
  unread.now_us += 1;
  ServiceKeyboard(unread);
  EXPECT_EQ(unread.keyboard.port60, 0xC8);

  Machine next;  // the next key comes down first: the held release goes before it
  KeyDown(next, Key::kA, 0, true);
  KeyUp(next, Key::kA);
  KeyDown(next, Key::kB, 0, true);
  EXPECT_EQ(keycases::Hex({next.keyboard.sent.begin(), next.keyboard.sent.end()}), "1E 9E 30");
}

TEST(Keyboard, CtrlCAndCtrlBreakEndTheProgram) {
  for (const char* script : {"Ctrl-C", "Ctrl-Break", "'\x03'"}) {
    HeadlessHost host(std::string("@100 ") + script);
    EXPECT_EQ(RunOn(host, [] { GetKey(); }), 255) << script;
  }
}

}  // namespace
}  // namespace dos
