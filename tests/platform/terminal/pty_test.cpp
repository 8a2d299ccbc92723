// The terminal host against a terminal played by the test: the probe runs on
// a pseudo-terminal, and the test answers the host's queries as a terminal
// with or without the kitty keyboard protocol would, sends keys in the
// matching form and reads back everything the host wrote. The start-up
// queries the test answers itself; the query after each frame is answered
// as it is read, unless the test stops reading (a stalled terminal).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/terminal/pixel_reader.h"

namespace {

namespace pixels = dos::testing::pixels;
using Clock = std::chrono::steady_clock;

constexpr char kDeviceQuery[] = "\x1b[c";

class FakeTerminal {
 public:
  explicit FakeTerminal(const char* term = "xterm-256color") {
    winsize ws{};
    ws.ws_row = 30;
    ws.ws_col = 100;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", term, 1);
      setenv("COLORTERM", "truecolor", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(TERMINAL_PROBE_PATH, TERMINAL_PROBE_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~FakeTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }

  // Reads what the host writes until `text` has come (after `from`), or the
  // time is up. Returns the position after it, or npos.
  size_t ReadUntil(const std::string& text, size_t from = 0, int timeout_ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      size_t at = seen_.find(text, from);
      if (at != std::string::npos) return at + text.size();
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      end - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0 || !ReadSome(left)) return std::string::npos;
    }
  }
  void Type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  // The window's new size (SIGWINCH to the program).
  void Resize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  void Signal(int sig) { kill(pid_, sig); }
  // Reads while `going_on` holds, for at most `timeout_ms`; false when the
  // time ran out first.
  bool ReadWhile(const std::function<bool()>& going_on, int timeout_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (going_on()) {
      if (Clock::now() >= end) return false;
      ReadSome(20);
    }
    return true;
  }
  // Frame queries the test does not answer itself (all but the first).
  void AnswerFrames(bool on) { answer_frames_ = on; }
  int QueriesSeen() const { return queries_; }
  // The terminal's modes as the program left them.
  bool Canonical() const {
    termios t{};
    return tcgetattr(master_, &t) == 0 && (t.c_lflag & ICANON);
  }
  // Waits for the end of the program without reading anything; the time it
  // took, or -1 ms.
  std::chrono::milliseconds EndWithoutReading(int timeout_ms) {
    auto start = Clock::now();
    int status = 0;
    while (Clock::now() - start < std::chrono::milliseconds(timeout_ms)) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::chrono::milliseconds(-1);
  }
  int code() const { return code_; }

  // Waits for the end of the program, reading the rest of its output.
  int ExitCode() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      ReadSome(20);
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        while (ReadSome(50)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }
  const std::string& seen() const { return seen_; }
  void HangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  bool ReadSome(int timeout_ms) {
    if (master_ < 0) {
      usleep(static_cast<useconds_t>(timeout_ms) * 1000);
      return false;
    }
    pollfd pf{master_, POLLIN, 0};
    if (poll(&pf, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    size_t from = seen_.size() >= 2 ? seen_.size() - 2 : 0;
    seen_.append(buf, static_cast<size_t>(n));
    for (size_t at = seen_.find(kDeviceQuery, from); at != std::string::npos;
         at = seen_.find(kDeviceQuery, at + 1)) {
      if (++queries_ > 1 && answer_frames_) Type("\x1b[?62;22c");
    }
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int code_ = -1;
  bool answer_frames_ = true;
  int queries_ = 0;
  std::string seen_;
};

TEST(TerminalHostOnPty, UsesTheKittyProtocolWhenTheTerminalAnswersAndUndoesIt) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  size_t asked = t.ReadUntil(kDeviceQuery);
  ASSERT_NE(asked, std::string::npos);
  EXPECT_NE(t.seen().rfind("\x1b[?u", asked), std::string::npos) << "kitty flags asked";
  t.Type("\x1b[?0u\x1b[?62;22c");  // kitty flags, then device attributes
  size_t on = t.ReadUntil("\x1b[>3u");
  ASSERT_NE(on, std::string::npos) << "kitty flags 1|2 pushed";
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  // Keys as kitty sends them: Esc, its release, Alt-d, F2.
  t.Type("\x1b[27u");
  t.Type("\x1b[27;1:3u");
  t.Type("\x1b[100;3u");
  t.Type("\x1b[1;1:1Q");
  ASSERT_NE(t.ReadUntil("0/60 "), std::string::npos) << t.seen();
  t.Type("\x1b[99;5u");  // Ctrl-C
  EXPECT_EQ(t.ExitCode(), 255);
  const std::string& out = t.seen();
  EXPECT_NE(out.find("27 "), std::string::npos);
  EXPECT_NE(out.find("0/32 "), std::string::npos);
  EXPECT_EQ(out.find("\x1b[>4;1m"), std::string::npos) << "no modifyOtherKeys with kitty";
  size_t off = out.rfind("\x1b[<u");
  ASSERT_NE(off, std::string::npos) << "kitty flags popped at the end";
  EXPECT_GT(off, out.rfind("0/60 ")) << "after the last frame";
  EXPECT_NE(out.find("\x1b[?25h", off - 40), std::string::npos) << "cursor shown again";
}

TEST(TerminalHostOnPty, WithoutKittyUsesModifyOtherKeysAndTheEscTimeout) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos);
  t.Type("\x1b[?62;22c");  // device attributes only
  ASSERT_NE(t.ReadUntil("\x1b[>4;1m"), std::string::npos) << "modifyOtherKeys on";
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.Type("\x1b");  // a lone Esc: reported once the timeout has passed
  ASSERT_NE(t.ReadUntil("27 "), std::string::npos) << t.seen();
  t.Type("\x1b[27;5;9~");  // Ctrl-Tab in modifyOtherKeys form
  ASSERT_NE(t.ReadUntil("0/148 "), std::string::npos) << t.seen();
  t.Type("q");
  EXPECT_EQ(t.ExitCode(), 0);
  const std::string& out = t.seen();
  EXPECT_EQ(out.find("\x1b[>3u"), std::string::npos) << "no kitty flags without an answer";
  size_t off = out.rfind("\x1b[>4m");
  ASSERT_NE(off, std::string::npos) << "modifyOtherKeys reset at the end";
  EXPECT_GT(off, out.rfind("bye"));
}

// A lone Esc on a terminal that answers: the host asks at once, and the
// answer, which comes after all the terminal sent before it, makes it the Esc
// key (the timeout would report it only after the program showed nothing).
TEST(TerminalHostOnPty, ALoneEscIsToldByTheAnswerToAQuery) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  t.Type("\x1b[?62;22c");
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.ReadUntil("\x01never", 0, 300);  // the first frames, answered
  t.AnswerFrames(false);
  const size_t before = t.seen().size();
  t.Type("\x1b");
  const size_t asked = t.ReadUntil(kDeviceQuery, before);
  ASSERT_NE(asked, std::string::npos) << "no question after the Esc";
  EXPECT_EQ(t.seen().find("27 ", before), std::string::npos) << "the Esc acted before the answer";
  t.Type("\x1b[?62;22c");
  EXPECT_NE(t.ReadUntil("27 ", asked), std::string::npos) << t.seen().substr(before);
  t.AnswerFrames(true);
  t.Type("q");
  EXPECT_EQ(t.ExitCode(), 0);
}

TEST(TerminalHostOnPty, NothingIsWrittenWhileTheProgramWaitsUnchanged) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  t.Type("\x1b[?62c");
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.ReadUntil("\x01never", 0, 300);  // takes in what the first frames wrote
  size_t settled = t.seen().size();
  t.ReadUntil("\x01never", 0, 1000);
  EXPECT_EQ(t.seen().size(), settled) << "the host wrote while nothing changed";
  t.Type("q");
  EXPECT_EQ(t.ExitCode(), 0);
}

// xterm's Alt sets the eighth bit unless metaSendsEscape is on: the host
// turns it on when the terminal says it is off, and off again at the end;
// when it is on already, the host leaves it.
TEST(TerminalHostOnPty, MetaSendsEscapeIsTurnedOnAndGivenBack) {
  for (const char* state : {"2", "1"}) {
    FakeTerminal t;
    if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
    size_t asked = t.ReadUntil(kDeviceQuery);
    ASSERT_NE(asked, std::string::npos);
    EXPECT_NE(t.seen().rfind("\x1b[?1036$p", asked), std::string::npos) << "mode asked";
    t.Type(std::string("\x1b[?1036;") + state + "$y\x1b[?62;22c");
    ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
    t.Type(
        "\x1b"
        "d");  // Alt-D as the Esc prefix
    ASSERT_NE(t.ReadUntil("0/32 "), std::string::npos) << t.seen();
    t.Type("q");
    EXPECT_EQ(t.ExitCode(), 0);
    const bool was_off = state[0] == '2';
    EXPECT_EQ(t.seen().find("\x1b[?1036h") != std::string::npos, was_off) << state;
    EXPECT_EQ(t.seen().find("\x1b[?1036l") != std::string::npos, was_off) << state;
  }
}

// The cursor style the terminal had (asked with DECRQSS) is what it gets
// back at the end; a terminal that does not say gets its default style.
TEST(TerminalHostOnPty, TheCursorStyleIsGivenBackAsItWas) {
  struct Answer {
    const char* reply;
    const char* style_back;
  };
  for (const Answer& a : {Answer{"\x1bP1$r2 q\x1b\\", "\x1b[2 q"}, Answer{"", "\x1b[0 q"}}) {
    FakeTerminal t;
    if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
    size_t asked = t.ReadUntil(kDeviceQuery);
    ASSERT_NE(asked, std::string::npos);
    EXPECT_NE(t.seen().rfind("\x1bP$q q\x1b\\", asked), std::string::npos) << "style asked";
    t.Type(std::string(a.reply) + "\x1b[?62;22c");
    ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
    t.Type("q");
    EXPECT_EQ(t.ExitCode(), 0);
    const std::string& out = t.seen();
    const size_t back = out.rfind(" q");
    ASSERT_NE(back, std::string::npos);
    EXPECT_EQ(out.substr(back - 3, 5), a.style_back) << "answered: " << (*a.reply != 0);
    EXPECT_GT(back, out.rfind("bye")) << "after the last frame";
  }
}

// SSH may deliver an arrow key in two pieces some tens of milliseconds apart:
// it is still the arrow, not Esc and two characters. The pieces go 30 ms
// apart; a try in which the machine was too busy to keep the gap well under
// the host's 100 ms is not judged, and another is made.
TEST(TerminalHostOnPty, AnArrowSplitBySshIsStillAnArrow) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos);
  t.Type("\x1b[?62;22c");
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  bool judged = false;
  for (char marker = '1'; marker <= '9' && !judged; ++marker) {
    const size_t from = t.seen().size();
    const auto start = Clock::now();
    t.Type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    t.Type("[A");
    const auto gap = Clock::now() - start;
    t.Type(std::string(1, marker));
    const std::string shown = std::to_string(marker) + " ";
    ASSERT_NE(t.ReadUntil(shown), std::string::npos) << t.seen();
    if (gap >= std::chrono::milliseconds(80)) continue;
    judged = true;
    // The probe shows the arrow as "0/72"; Esc, '[' and 'A' apart as "27 91 65"
    // (each may come in a frame of its own).
    const std::string got = t.seen().substr(from);
    EXPECT_NE(got.find("0/72 "), std::string::npos) << got;
    EXPECT_EQ(got.find("91 "), std::string::npos) << got;
  }
  t.Type("q");
  EXPECT_EQ(t.ExitCode(), 0);
  if (!judged) GTEST_SKIP() << "the machine was too busy for a gap under 80 ms";
}

// Frames go out as fast as the terminal confirms them: a terminal that stops
// answering gets no more than a few, and the latest comes once it answers.
TEST(TerminalHostOnPty, FramesWaitForTheTerminalsAnswers) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos);
  t.Type("\x1b[?62;22c");
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.AnswerFrames(false);
  int before = t.QueriesSeen();
  t.Type("f");  // a colour change at every retrace
  EXPECT_TRUE(t.ReadWhile([&] { return t.QueriesSeen() == before; }, 10000)) << "no frame";
  t.ReadUntil("\x01never", 0, 500);
  int unanswered = t.QueriesSeen() - before;
  EXPECT_LE(unanswered, 4) << "frames went on without answers";
  t.AnswerFrames(true);
  for (int i = 0; i < unanswered; ++i) t.Type("\x1b[?62;22c");
  EXPECT_TRUE(t.ReadWhile([&] { return t.QueriesSeen() - before <= unanswered + 10; }, 10000))
      << "frames came again with the answers";
  t.Type("xq");
  EXPECT_EQ(t.ExitCode(), 0);
}

// A terminal that takes nothing (a frozen SSH link): the program is not held
// up by its writes, and an end signal, or two, ends it within a second,
// giving the modes back. (The test answers the frame queries without
// reading, so that frames keep coming until the terminal's buffer is full.)
TEST(TerminalHostOnPty, StalledTerminalStillEndsOnASignal) {
  for (int signals : {1, 2}) {
    FakeTerminal t;
    if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos);
    t.Type("\x1b[?62;22c");
    ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
    t.Type(std::string(600, 'a'));  // a screen full of light grey text
    t.ReadUntil("\x01never", 0, 1500);
    t.Type("f");  // whose colour changes at every retrace: large frames
    for (int i = 0; i < 300; ++i) {
      t.Type("\x1b[?62;22c");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < signals; ++i) t.Signal(SIGTERM);
    // The end waits at most 0.3 s for its last bytes after a signal (5 s
    // after a normal end): four seconds tell them apart on a busy machine.
    auto took = t.EndWithoutReading(4000);
    EXPECT_GE(took.count(), 0) << signals << " SIGTERM: still running after four seconds";
    EXPECT_EQ(t.code(), 128 + SIGTERM);
    EXPECT_TRUE(t.Canonical()) << "the terminal's modes given back";
  }
}

// A terminal that stalled, then reads again after the program ended: it
// gets its modes and cursor back (the end does not wait for it, a detached
// writer hands the bytes over), after everything the program wrote before.
TEST(TerminalHostOnPty, AStalledTerminalGetsItsModesBackOnceItReadsAgain) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos);
  t.Type("\x1b[?62;22c");
  ASSERT_NE(t.ReadUntil("\x1b[>4;1m"), std::string::npos) << "modifyOtherKeys on";
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.Type(std::string(600, 'a'));
  t.ReadUntil("\x01never", 0, 1000);
  t.Type("f");  // large frames at every retrace, answered without reading
  for (int i = 0; i < 300; ++i) {
    t.Type("\x1b[?62;22c");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  t.Signal(SIGTERM);
  ASSERT_GE(t.EndWithoutReading(5000).count(), 0) << "the end waited for the terminal";
  EXPECT_EQ(t.code(), 128 + SIGTERM);
  const size_t modes_off = t.ReadUntil("\x1b[>4m", 0, 10000);
  ASSERT_NE(modes_off, std::string::npos) << "modifyOtherKeys never turned off";
  EXPECT_NE(t.seen().rfind("\x18", modes_off), std::string::npos) << "a half sequence cancelled";
  EXPECT_NE(t.seen().find("\x1b[?25h", modes_off - 200), std::string::npos) << "cursor shown";
}

// The parameters of every SGR sequence in the output.
std::vector<int> SgrParameters(const std::string& out) {
  std::vector<int> params;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string body = out.substr(at + 2, end - at - 2);
    for (size_t p = 0; p <= body.size();) {
      size_t semi = body.find(';', p);
      if (semi == std::string::npos) semi = body.size();
      params.push_back(std::atoi(body.substr(p, semi - p).c_str()));
      p = semi + 1;
    }
  }
  return params;
}

// Each terminal gets only the sequences its name says it has: a VT100 the
// VT100's, the Linux console its own, another ANSI terminal no private ones.
TEST(TerminalHostOnPty, NoPrivateSequenceToATerminalWithoutIt) {
  struct Case {
    const char* term;
    std::vector<std::string> forbidden;
    int highest_sgr;  // 7: attributes alone; 47: the eight colours
  } cases[] = {
      {"vt100", {"\x1b[?", "\x1b[>", "\x1b]", " q"}, 7},
      {"linux", {"\x1b[?2026", "\x1b[?u", "\x1b[?1036", "\x1b[>", "\x1b]4", " q"}, 47},
      {"ansi", {"\x1b[?", "\x1b[>", "\x1b]", " q"}, 47},
  };
  for (const Case& c : cases) {
    FakeTerminal t(c.term);
    if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos) << c.term;
    t.Type("\x1b[?6c");
    ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos) << c.term;
    t.Type("\x1b[A");
    ASSERT_NE(t.ReadUntil("0/72 "), std::string::npos) << c.term;
    t.Type("q");
    EXPECT_EQ(t.ExitCode(), 0) << c.term;
    for (const std::string& f : c.forbidden)
      EXPECT_EQ(t.seen().find(f), std::string::npos) << c.term << " got " << f.substr(1);
    for (int p : SgrParameters(t.seen())) EXPECT_LE(p, c.highest_sgr) << c.term;
  }
}

// A terminal that draws pixels gets the probe's mode 13h picture (red over
// blue) as one image over its 80 x 25 cells of 8 x 16 pixels in the
// monitor's 4:3 (a sixel image of 512 x 384 on the top 24 rows; a kitty image of the picture's
// 320 x 200 that the terminal scales), and no second one while the picture
// stays; the image
// is cleared when text comes back (sixel) and on the way out at a SIGTERM
// (kitty images).
TEST(TerminalHostOnPty, GraphicsModesGoOutAsOneImageThatIsClearedAgain) {
  struct Case {
    const char* what;
    const char* answers;
    const char* image_start;
    const char* cleared;
    bool by_signal;
    int width, height;
  } cases[] = {
      {"sixel", "\x1b[6;16;8t\x1b[?63;4c", "\x1bPq", "\x1b[2J", false, 512, 384},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62c", "\x1b_Ga=T", "\x1b_Ga=d", true, 320,
       200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTerminal t;
    if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
    size_t asked = t.ReadUntil(kDeviceQuery);
    ASSERT_NE(asked, std::string::npos);
    for (const char* q : {"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", "\x1b[16t", "\x1b[14t"})
      EXPECT_NE(t.seen().rfind(q, asked), std::string::npos) << "asked " << q + 1;
    t.Type(c.answers);
    ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
    t.Type("g");
    const size_t image = t.ReadUntil(c.image_start);
    ASSERT_NE(image, std::string::npos);
    ASSERT_NE(t.ReadUntil("\x1b\\", image), std::string::npos);
    t.ReadUntil("\x01never", 0, 500);  // any frame that would follow
    const std::string shown = t.seen().substr(image - std::strlen(c.image_start));
    const pixels::DecodedImage img = pixels::ReadImage(shown);
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    const int right = c.width - 1, mid = c.height / 2, bottom = c.height - 1;
    auto near = [](uint32_t a, uint32_t b) {
      for (int s : {16, 8, 0})
        if (std::abs(static_cast<int>(a >> s & 255) - static_cast<int>(b >> s & 255)) > 3)
          return false;
      return true;
    };
    EXPECT_TRUE(near(img.At(0, 0), 0xAA0000) && near(img.At(right, mid - 1), 0xAA0000));
    EXPECT_TRUE(near(img.At(0, mid), 0x0000AA) && near(img.At(right, bottom), 0x0000AA));
    const std::string again = c.by_signal ? "\x1b_Ga=T" : "\x1bPq";
    EXPECT_EQ(shown.find(again, 2), std::string::npos) << "one image while the picture stays";
    if (c.by_signal) {
      t.Signal(SIGTERM);
      EXPECT_EQ(t.ExitCode(), 128 + SIGTERM);
      EXPECT_NE(t.seen().find(c.cleared, image), std::string::npos) << "cleared on the way out";
      continue;
    }
    t.Type("x");
    const size_t back = t.ReadUntil("PROBE READY", image);
    ASSERT_NE(back, std::string::npos);
    EXPECT_NE(t.seen().find(c.cleared, image), std::string::npos);
    EXPECT_LT(t.seen().find(c.cleared, image), back);
    t.Type("q");
    EXPECT_EQ(t.ExitCode(), 0);
  }
}

// xterm as a VT340 has 16 colour registers unless told otherwise, too few
// for a VGA picture: the host reads the number and asks for 256 before the
// device attributes query. Where the terminal took the request, the probe's
// band of 32 colours (at VGA row 50, the image's row 96) shows all 32 and the
// terminal gets its 16 back on every way out; where it refused, the image
// keeps to 16 registers and nothing is given back.
TEST(TerminalHostOnPty, ASixelTerminalIsAskedFor256RegistersAndGetsItsOwnBack) {
  struct Case {
    const char* what;
    const char* set_answer;
    bool taken;
    const char* end;  // a key, or "" for SIGTERM
    int exit_code;
  } cases[] = {
      {"taken, the program ends", "\x1b[?1;0;256S", true, "q", 0},
      {"taken, a signal ends it", "\x1b[?1;0;256S", true, "", 128 + SIGTERM},
      {"taken, a crash ends it", "\x1b[?1;0;256S", true, "s", 128 + SIGSEGV},
      {"refused", "\x1b[?1;3;0S", false, "q", 0},
  };
  constexpr char kRestore[] = "\x1b[?1;3;16S";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTerminal t;
    if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
    const size_t asked = t.ReadUntil(kDeviceQuery);
    ASSERT_NE(asked, std::string::npos);
    const size_t read = t.seen().rfind("\x1b[?1;1;0S", asked);
    const size_t set = t.seen().rfind("\x1b[?1;3;256S", asked);
    ASSERT_NE(read, std::string::npos);
    ASSERT_NE(set, std::string::npos);
    EXPECT_LT(read, set);
    t.Type(std::string("\x1b[6;16;8t\x1b[?1;0;16S") + c.set_answer + "\x1b[?63;4c");
    ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
    t.Type("g");
    const size_t image = t.ReadUntil("\x1bPq");
    ASSERT_NE(image, std::string::npos);
    ASSERT_NE(t.ReadUntil("\x1b\\", image), std::string::npos);
    const pixels::DecodedImage img = pixels::ReadImage(t.seen().substr(image - 3));
    ASSERT_EQ(img.width, 512);
    std::set<uint32_t> band;
    for (int x = 0; x < img.width; ++x) band.insert(img.At(x, 96));
    if (c.taken) {
      EXPECT_EQ(band.size(), 32u);
    } else {
      EXPECT_LE(img.colours, 16);
      EXPECT_LE(band.size(), 16u);
    }
    EXPECT_EQ(t.seen().find(kRestore), std::string::npos) << "nothing given back yet";
    if (*c.end) {
      t.Type("x");
      ASSERT_NE(t.ReadUntil("back", image), std::string::npos);
      t.Type(c.end);
    } else {
      t.Signal(SIGTERM);
    }
    EXPECT_EQ(t.ExitCode(), c.exit_code);
    EXPECT_EQ(t.seen().find(kRestore, image) != std::string::npos, c.taken);
  }
}

// A resize may come with a new font: the host asks the cells' size again
// and draws the picture anew at the size it gets (cells of 10 x 20: 640 x
// 480 on the top 24 rows).
TEST(TerminalHostOnPty, AfterAResizeTheCellsAreAskedAgainAndThePictureFits) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos);
  t.Type("\x1b[6;16;8t\x1b[?63;4c");
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.Type("g");
  const size_t first = t.ReadUntil("\x1bPq");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(t.ReadUntil("\x1b\\", first), std::string::npos);
  EXPECT_EQ(pixels::ReadImage(t.seen().substr(first - 3)).width, 512);
  t.Resize(100, 31);
  const size_t asked = t.ReadUntil("\x1b[16t", first);
  ASSERT_NE(asked, std::string::npos);
  t.Type("\x1b[6;20;10t");
  // The picture may be drawn at the old size first, until the answer is in.
  auto newest = [&] {
    const size_t at = t.seen().rfind("\x1bPq");
    if (at == std::string::npos || at < asked || t.seen().find("\x1b\\", at) == std::string::npos)
      return pixels::DecodedImage{};
    return pixels::ReadImage(t.seen().substr(at));
  };
  t.ReadWhile([&] { return newest().width != 640; }, 5000);
  const pixels::DecodedImage img = newest();
  EXPECT_EQ(img.width, 640);
  EXPECT_EQ(img.height, 480);
  t.Type("x");
  t.Type("q");
  EXPECT_EQ(t.ExitCode(), 0);
}

// The probe leads the pseudo-terminal's session, so its group is orphaned
// and a SIGTSTP does not stop it: it goes on with the terminal in its modes.
TEST(TerminalHostOnPty, AStopThatDoesNotStopKeepsTheTerminal) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_NE(t.ReadUntil(kDeviceQuery), std::string::npos);
  t.Type("\x1b[?62;22c");
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.Signal(SIGTSTP);
  t.ReadUntil("\x01never", 0, 300);
  EXPECT_FALSE(t.Canonical()) << "raw mode again";
  t.Type("a");
  EXPECT_NE(t.ReadUntil("97 "), std::string::npos) << t.seen();
  EXPECT_EQ(t.seen().find("a97"), std::string::npos) << "the key was echoed";
  t.Type("q");
  EXPECT_EQ(t.ExitCode(), 0);
}

TEST(TerminalHostOnPty, HangUpEndsTheProgram) {
  FakeTerminal t;
  if (!t.started()) GTEST_SKIP() << "no pseudo-terminal";
  t.Type("\x1b[?62c");
  ASSERT_NE(t.ReadUntil("PROBE READY"), std::string::npos);
  t.HangUp();
  EXPECT_EQ(t.ExitCode(), 128 + SIGHUP);
}

}  // namespace
