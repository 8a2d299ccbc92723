// The door host's own behaviour, with a few lines of program on it and the
// caller's terminal played by the test on the other end of a socket pair,
// on the door's virtual clock: frames paced by the caller's answers, answers
// that never come, and the palette of a CTerm terminal.
#include "platform/door/door_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"

namespace dos::door {
namespace {

constexpr char kQuery[] = "\x1b[c";
constexpr char kPlainAnswer[] = "\x1b[?1;0c";
constexpr char kCtermAnswer[] = "\x1b[=67;84;101;114;109;1;318c";

// The caller's terminal: takes everything the door sends and answers the
// first `answers` device attributes queries (-1: every one).
class PlayedCaller {
 public:
  PlayedCaller(int fd, std::string answer, int answers)
      : fd_(fd), answer_(std::move(answer)), answers_(answers), thread_([this] { Run(); }) {}
  ~PlayedCaller() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Everything the door sent, once it has closed its side.
  std::string AllOnceClosed() {
    thread_.join();
    return got_;
  }

 private:
  void Run() {
    size_t scanned = 0;
    int answered = 0;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buf[65536];
      ssize_t r = ::read(fd_, buf, sizeof buf);
      if (r <= 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      got_.append(buf, static_cast<size_t>(r));
      for (size_t at; (at = got_.find(kQuery, scanned)) != std::string::npos;) {
        scanned = at + 3;
        if (answers_ >= 0 && answered >= answers_) continue;
        ++answered;
        if (::write(fd_, answer_.data(), answer_.size()) < 0) return;
      }
    }
  }

  int fd_;
  std::string answer_;
  int answers_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string got_;
  std::thread thread_;
};

// What a caller got from a program run on the door.
std::string CallOf(const std::string& answer, int answers, const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  DoorSettings settings;
  settings.virtual_clock = true;
  DropFile drop;
  drop.caller = "Jane Doe";
  drop.minutes_left = 60;
  std::string got;
  {
    PlayedCaller caller(fds[1], answer, answers);
    auto host = MakeDoorHost(settings, drop, CallerConnection::Over(fds[0], fds[0], false));
    RunWithHost(*host, {}, [&](const std::vector<std::string>&) { body(); });
    host.reset();
    ::shutdown(fds[0], SHUT_WR);
    got = caller.AllOnceClosed();
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return got;
}

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

struct SlotSet {
  int slot;
  std::string rgb;
};
std::vector<SlotSet> SlotSets(const std::string& s) {
  std::vector<SlotSet> sets;
  static const std::regex osc4("\x1b\\]4;([0-9]+);rgb:([0-9a-f/]+)\x1b\\\\");
  for (std::sregex_iterator it(s.begin(), s.end(), osc4), end; it != end; ++it)
    sets.push_back({std::stoi((*it)[1]), (*it)[2]});
  return sets;
}

// A program that changes one cell every 20 ms for a second.
void Typing() {
  for (int i = 0; i < 50; ++i) {
    MoveCursor(i, 5);
    WriteChar(static_cast<uint8_t>('A' + i % 26));
    Delay(20);
  }
}

TEST(DoorHost, FramesWaitForTheCallersAnswers) {
  // Only the start-up query is answered: the frames after it stay
  // unconfirmed, and no more than a few go out within the second; the end
  // brings the last screen.
  const std::string held = CallOf(kPlainAnswer, 1, Typing);
  EXPECT_GE(Count(held, kQuery), 3) << "frames went out";
  EXPECT_LE(Count(held, kQuery), 1 + 4) << "frames went on without answers";
  EXPECT_NE(held.find("X"), std::string::npos) << "the last cell drawn";
}

TEST(DoorHost, AnswersThatNeverComeCountAsLost) {
  // A caller who answers the first query and no other still sees the
  // program go on, a few frames every time the answers count as lost.
  const std::string got = CallOf(kPlainAnswer, 1, [] {
    for (int i = 0; i < 20; ++i) {
      MoveCursor(i, 5);
      WriteChar(static_cast<uint8_t>('a' + i));
      Delay(1000);
    }
  });
  EXPECT_GE(Count(got, kQuery), 1 + 4 + 4) << "frames stopped after the first few";
  for (char c = 'a'; c < 'a' + 20; ++c) EXPECT_NE(got.find(c), std::string::npos) << c;
}

TEST(DoorHost, OnACtermTerminalOnlyTheSlotsThatChangeAreSent) {
  const std::string got = CallOf(kCtermAnswer, -1, [] {
    WriteText("Hello");
    Delay(200);
    SetDacEntry(7, 0x20, 0x10, 0x00);  // light grey, the text's colour
    Delay(500);
  });
  const std::vector<SlotSet> sets = SlotSets(got);
  // The first frame sets the slots the screen uses (black and light grey,
  // slot 7 in ANSI order too); then only the one that changed follows.
  ASSERT_EQ(sets.size(), 3u) << testing::PrintToString(got);
  EXPECT_EQ(sets[0].slot, 0);
  EXPECT_EQ(sets[1].slot, 7);
  EXPECT_EQ(sets[2].slot, 7);
  EXPECT_NE(sets[2].rgb, sets[1].rgb);
  EXPECT_EQ(Count(got, "Hello"), 1) << "cells sent again for a palette change";
  EXPECT_NE(got.find("\x1b]104\x1b\\"), std::string::npos) << "the caller's palette given back";
}

TEST(DoorHost, ACtermFadeGoesThroughThePalette) {
  const std::string got = CallOf(kCtermAnswer, -1, [] {
    WriteText("Fading");
    Delay(200);
    for (int level = 42; level >= 0; level -= 2) {
      SetDacEntry(7, level, level, level);
      Delay(20);
    }
    Delay(500);
  });
  std::vector<std::string> seven;
  for (const SlotSet& s : SlotSets(got))
    if (s.slot == 7) seven.push_back(s.rgb);
  ASSERT_FALSE(seven.empty());
  EXPECT_EQ(seven.front(), "aa/aa/aa") << "the first frame in the standard light grey";
  EXPECT_EQ(seven.back(), "00/00/00") << "the fade's end never reached the caller";
  EXPECT_GE(seven.size(), 4u) << "no steps between";
  EXPECT_EQ(Count(got, "Fading"), 1) << "cells sent again for the fade";
}

}  // namespace
}  // namespace dos::door
