#include <gtest/gtest.h>

#include <functional>

#include "platform/core/console.h"
#include "platform/core/cp437.h"
#include "platform/core/vga.h"
#include "tests/platform/headless/run_on.h"

namespace dos {
namespace {

using testing::RunOn;
using dos::operator""_cp;

TEST(Headless, KeysArriveAtTheirTimesAlsoDuringADelay) {
  HeadlessHost host("@1000 'a' +500 snap:mid 'b'");
  RunOn(host, [] {
    Delay(5000);  // both keys typed during the pause stay queued
    EXPECT_EQ(NowMs(), 5000);
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_EQ(GetKey(), 'b');
  });
  ASSERT_NE(host.Find("mid"), nullptr);
  EXPECT_EQ(host.Find("mid")->at_ms, 1500);
  EXPECT_EQ(host.Find("mid")->machine->keyboard.queue.size(), 1u);
}

TEST(Headless, GetKeyJumpsTheClockToTheNextKey) {
  HeadlessHost host("@2000 Esc");
  RunOn(host, [] {
    EXPECT_EQ(GetKey(), 27);
    EXPECT_EQ(NowMs(), 2000);
  });
}

TEST(Headless, KeyboardPortShowsMakeThenBreak) {
  HeadlessHost host("@100 Esc");
  RunOn(host, [] {
    Delay(101);
    EXPECT_EQ(ReadKeyboardPort(), 1);
    Delay(200);
    EXPECT_EQ(ReadKeyboardPort(), 0x81);
  });
}

// A program polling for a key that the script will never bring would loop for
// ever. For a while after the script's last event polls are answered (a timed
// pause that looks for a key ends by itself); a poll after that ends the
// program as a wait for a key does.
TEST(Headless, PollingForInputLongAfterTheScriptEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<bool()> poll;  // true: what the loop waits for has come
  } cases[] = {
      {"KeyWaiting", [] { return KeyWaiting() && GetKey() == 27; }},
      {"port 60h with a key queued", [] { return ReadKeyboardPort() == 1; }},
  };
  for (const Case& c : cases) {
    HeadlessHost host("@100 'x'");
    int64_t last_ms = -1;
    EXPECT_EQ(RunOn(host,
                    [&] {
                      for (;;) {
                        last_ms = NowMs();
                        InRetrace();
                        if (c.poll()) return;
                        Delay(5);
                      }
                    }),
              kScriptExhausted)
        << c.name;
    EXPECT_EQ(last_ms, 100 + kPollsAfterScriptMs) << c.name;
  }
  // A pause of its own length still ends by itself.
  HeadlessHost host;
  EXPECT_EQ(RunOn(host,
                  [] {
                    while (!KeyWaiting() && NowMs() < 4000) Delay(100);
                  }),
            0);
}

TEST(Headless, AudioIsRenderedOnTheVirtualClock) {
  HeadlessHost host;
  static int calls = 0;
  RunOn(host, [&] {
    H().AudioOpen(
        [](void*, int16_t* out, int frames) {
          ++calls;
          for (int i = 0; i < 2 * frames; ++i) out[i] = 1000;
        },
        nullptr, 44100);
    Delay(1000);
    H().AudioClose();
    Delay(1000);
  });
  EXPECT_EQ(host.audio.size(), 2u * 44100);
  EXPECT_GT(calls, 0);
}

TEST(Headless, ScreenDumps) {
  HeadlessHost host;
  RunOn(host, [] {
    SetForeground(15);
    SetBackground(1);
    WriteText("╔═ hi"_cp);
  });
  std::string text = ScreenText(*host.final_machine);
  EXPECT_EQ(text.substr(0, 9), "╔═ hi");
  EXPECT_EQ(ScreenAttrs(*host.final_machine).substr(0, 10), "1F1F1F1F1F");
}

}  // namespace
}  // namespace dos
