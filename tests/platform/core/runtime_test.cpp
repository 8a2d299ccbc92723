#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "platform/core/keyboard.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "tests/platform/headless/run_on.h"
#include "tests/support/scratch_dir.h"

namespace dos {
namespace {

using testing::RunOn;

struct Guard {
  bool* released;
  ~Guard() { *released = true; }
};

TEST(Runtime, RunErrorShowsItsNumberAndPlaceAndExitsWithIt) {
  HeadlessHost host;
  bool released = false;
  int code = RunOn(host, [&] {
    Guard g{&released};
    WriteLine("before");
    RunError(106, "ReadConfig");
  });
  EXPECT_EQ(code, 106);
  EXPECT_EQ(host.exit_code, 106);
  EXPECT_TRUE(released);  // the exit unwinds through guards
  EXPECT_EQ(RowBytes(*host.final_machine, 2).substr(0, 29), "Runtime error 106 at ReadConf");
  EXPECT_EQ(RowBytes(*host.final_machine, 2).substr(29, 4), "ig. ");
}

TEST(Runtime, RunErrorInGraphicsModeComesBackToText) {
  HeadlessHost host;
  int code = RunOn(host, [] {
    SetVideoMode(kMode13h);
    RunError(2, "LoadBmpToFrame");
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(host.final_machine->mode, kModeText);
  EXPECT_EQ(RowBytes(*host.final_machine, 1).substr(0, 34), "Runtime error 2 at LoadBmpToFrame.");
}

TEST(Runtime, EndProgramAndCtrlBreak) {
  HeadlessHost host;
  EXPECT_EQ(RunOn(host, [] { EndProgram(0); }), 0);
  HeadlessHost breaks("@500 Ctrl-Break");
  bool released = false;
  int code = RunOn(breaks, [&] {
    Guard g{&released};
    Delay(1000);
    ADD_FAILURE() << "Ctrl-Break did not end the program";
  });
  EXPECT_EQ(code, 255);
  EXPECT_TRUE(released);
  HeadlessHost empty;
  EXPECT_EQ(RunOn(empty, [] { GetKey(); }), kScriptExhausted);
}

// An end asked for from outside (a signal handler calls RequestEnd) ends a
// program that never waits at its next file operation, with the code asked
// for, through its guards, and what it was writing does not replace the old
// file: wherever the request comes, the old file stays.
TEST(Runtime, AnEndRequestedEndsTheProgramAtItsNextFileOperation) {
  enum When { kWhileWriting, kBeforeTheClose, kWhileReading };
  for (When when : {kWhileWriting, kBeforeTheClose, kWhileReading}) {
    testkit::ScratchDir dir;
    testkit::WriteFile("list.ans", "yesterday");
    testkit::WriteFile("users.dat", std::string(512 * 8, 'u'));
    HeadlessHost host;
    bool released = false;
    int code = RunOn(host, [&] {
      Guard g{&released};
      TextWriter out;
      if (out.Create("LIST.ANS") != 0) return;
      out.WriteLine("half");
      if (when == kWhileWriting) RequestEnd(143);
      out.WriteLine("rest");
      if (when == kBeforeTheClose) RequestEnd(129);
      if (when == kWhileReading) {
        RecordReader users;
        if (users.Open("users.dat", 512) != 0) return;
        users.Next();
        RequestEnd(255);
        while (users.Next()) {
        }
      }
      out.Close();
    });
    EXPECT_EQ(code, when == kWhileWriting ? 143 : when == kBeforeTheClose ? 129 : 255) << when;
    EXPECT_TRUE(released) << when;
    EXPECT_EQ(testkit::ReadFile("list.ans"), "yesterday") << when;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << when;
  }
  // A wait is a safe point too.
  HeadlessHost waits;
  EXPECT_EQ(RunOn(waits,
                  [] {
                    RequestEnd(143);
                    Delay(10);
                    ADD_FAILURE() << "the wait did not end the program";
                  }),
            143);
  // The next run starts without the request.
  HeadlessHost host;
  EXPECT_EQ(RunOn(host, [] { EXPECT_FALSE(FileExists("nothing")); }), 0);
}

// A host whose keyboard gets Ctrl-Break from the program's tenth poll on.
class BreakOnPoll : public HeadlessHost {
 public:
  void Poll(Machine& m) override {
    if (++polls >= 10) KeyDown(m, Key::kPause, kModCtrl, false);
  }
  int polls = 0;
};

// A long pass over a file without a single wait still gives the host its
// looks at the keyboard, so that Ctrl-Break ends it.
TEST(Runtime, ALongPassGivesTheHostALookAtItsInput) {
  testkit::ScratchDir dir;
  testkit::WriteFile("users.dat", std::string(1567 * 20, 'u'));
  BreakOnPoll host;
  int code = RunOn(host, [] {
    RecordReader users;
    if (users.Open("users.dat", 1567) != 0) return;
    for (;;) {
      if (!users.Next()) users.Rewind();
    }
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(host.polls, 10);
  EXPECT_EQ(host.wait_calls, 0) << "the program never waited";
}

}  // namespace
}  // namespace dos
