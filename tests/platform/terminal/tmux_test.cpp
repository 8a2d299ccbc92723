// The terminal host in a real terminal: the probe program runs in a detached
// tmux session, keys are sent with send-keys, and the pane is captured.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  return lines;
}

// One tmux server of our own (its own socket in a temporary directory) with
// one session that runs the probe and then keeps the pane open.
class ProbeSession {
 public:
  ProbeSession(const std::string& env, int width = 100, int height = 30) {
    dir_ = fs::temp_directory_path() /
           ("term-probe-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(dir_);
    // The probe runs as a shell's job, so that a stop signal stops it.
    std::string inner = "cd " + Quote(dir_.string()) + " && stty -g > before; " + env +
                        " python3 " + Quote(AS_JOB_PATH) + " " + Quote(TERMINAL_PROBE_PATH) +
                        "; echo $? > code; stty -g > after; sleep 600";
    Tmux("-f /dev/null new-session -d -s probe -x " + std::to_string(width) + " -y " +
         std::to_string(height) + " " + Quote("sh -c " + Quote(inner)));
  }
  ~ProbeSession() {
    Tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Tmux(const std::string& args) {
    return Output("tmux -S " + Quote((dir_ / "sock").string()) + " " + args + " 2>/dev/null");
  }
  std::string Capture(bool colours = false) {
    return Tmux(std::string("capture-pane -p -t probe") + (colours ? " -e" : ""));
  }
  std::string Display(const std::string& format) {
    std::string s = Tmux("display-message -p -t probe " + Quote(format));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void Send(const std::string& keys) { Tmux("send-keys -t probe " + keys); }

  bool WaitFor(const std::function<bool()>& done, int timeout_ms = 10000) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&] { return Capture().find(text) != std::string::npos; });
  }
  // The exit code of the probe, once it ended; -1 when it did not.
  int ExitCode() {
    if (!WaitFor([&] { return !ReadFile(dir_ / "code").empty(); })) return -1;
    return std::atoi(ReadFile(dir_ / "code").c_str());
  }
  std::string Before() { return ReadFile(dir_ / "before"); }
  bool ModesRestored() {
    WaitFor([&] { return !ReadFile(dir_ / "after").empty(); });
    std::string before = ReadFile(dir_ / "before"), after = ReadFile(dir_ / "after");
    return !before.empty() && before == after;
  }
  // The keys the probe reported: the text from screen row 6 on, each row
  // being 80 columns of the emulated screen.
  std::string Reported() {
    std::vector<std::string> lines = Lines(Capture());
    std::string text;
    for (size_t i = 5; i < lines.size() && i < 25; ++i) {
      std::string row = lines[i].substr(0, 80);
      row.resize(80, ' ');
      text += row;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // The probe: the last of the pane's process, its child and so on.
  int ProbePid() {
    int pid = std::atoi(Display("#{pane_pid}").c_str());
    for (int child; (child = std::atoi(Output("pgrep -P " + std::to_string(pid)).c_str())) > 0;)
      pid = child;
    return pid;
  }

 private:
  fs::path dir_;
  static inline int counter_ = 0;
};

class TerminalHostInTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalHostInTmux, ShowsGlyphsAndColoursAndRestoresTheTerminal) {
  ProbeSession s("COLORTERM=truecolor");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  std::vector<std::string> lines = Lines(s.Capture());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "PROBE READY");
  EXPECT_EQ(lines[1], "╔══╗ ☺♥");
  EXPECT_EQ(lines[2], "║╬▓║");
  EXPECT_EQ(lines[3], "╚══╝");
  std::string coloured = s.Capture(true);
  EXPECT_NE(coloured.find("38;2;255;255;85"), std::string::npos) << coloured;  // yellow
  EXPECT_NE(coloured.find("48;2;0;0;170"), std::string::npos) << coloured;     // on blue
  EXPECT_NE(coloured.find("38;2;85;255;255"), std::string::npos) << coloured;  // light cyan
  EXPECT_EQ(s.Display("#{cursor_x},#{cursor_y}"), "0,5");  // where the program's cursor is

  s.Send("q");
  EXPECT_EQ(s.ExitCode(), 0);
  EXPECT_TRUE(s.ModesRestored());
  EXPECT_TRUE(s.WaitForText("bye"));
  lines = Lines(s.Capture());
  EXPECT_EQ(lines[0], "PROBE READY") << "the last screen stays visible";
  EXPECT_EQ(s.Display("#{cursor_flag}"), "1") << "cursor shown again";
  EXPECT_GE(std::atoi(s.Display("#{cursor_y}").c_str()), 8) << "cursor below the screen's text";
}

TEST_F(TerminalHostInTmux, KeysArriveAsBiosPairs) {
  ProbeSession s("");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  s.Send("Up Down Left Right Home End PPage NPage IC DC");
  s.Send("F1 F2 F5 F10 BTab C-Left C-Right M-d M-e");
  s.Send("Enter Tab BSpace a");
  s.Send("-l 'é╬'");
  const std::string expected =
      "0/72 0/80 0/75 0/77 0/71 0/79 0/73 0/81 0/82 0/83 "
      "0/59 0/60 0/63 0/68 0/15 0/115 0/116 0/32 0/18 "
      "13 9 8 97 130 206";
  EXPECT_TRUE(s.WaitFor([&] { return s.Reported() == expected; })) << s.Reported();
  // A lone Esc, told from the start of a sequence by the pause after it.
  s.Send("Escape");
  EXPECT_TRUE(s.WaitFor([&] { return s.Reported() == expected + " 27"; })) << s.Reported();
  s.Send("q");
  EXPECT_EQ(s.ExitCode(), 0);
}

TEST_F(TerminalHostInTmux, CtrlCEndsWithCode255AndRestores) {
  ProbeSession s("");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  s.Send("C-c");
  EXPECT_EQ(s.ExitCode(), 255);
  EXPECT_TRUE(s.ModesRestored());
  EXPECT_EQ(s.Display("#{cursor_flag}"), "1");
}

struct EndSignal {
  const char* name;
  int signal;
  int exit_code;
};

class EndSignals : public TerminalHostInTmux, public testing::WithParamInterface<EndSignal> {};

TEST_P(EndSignals, EndTheProgramAndRestore) {
  ProbeSession s("");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  int pid = s.ProbePid();
  ASSERT_GT(pid, 0);
  kill(pid, GetParam().signal);
  EXPECT_EQ(s.ExitCode(), GetParam().exit_code);
  EXPECT_TRUE(s.ModesRestored());
  EXPECT_EQ(s.Display("#{cursor_flag}"), "1");
  const std::vector<std::string> lines = Lines(s.Capture());
  ASSERT_FALSE(lines.empty()) << "the pane could not be read";
  EXPECT_EQ(lines[0], "PROBE READY") << "the last screen stays visible";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignals,
                         testing::Values(EndSignal{"SIGINT", SIGINT, 255},
                                         EndSignal{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                         EndSignal{"SIGHUP", SIGHUP, 128 + SIGHUP}),
                         [](const testing::TestParamInfo<EndSignal>& i) { return i.param.name; });

TEST_F(TerminalHostInTmux, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  ProbeSession s("");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  int pid = s.ProbePid();
  ASSERT_GT(pid, 0);
  std::string tty = s.Display("#{pane_tty}");
  std::string raw = Output("stty -F " + tty + " -g");
  kill(pid, SIGTSTP);
  EXPECT_TRUE(s.WaitFor([&] { return Output("stty -F " + tty + " -g") == s.Before(); }))
      << "modes while stopped: " << Output("stty -F " + tty + " -g");
  kill(pid, SIGCONT);
  EXPECT_TRUE(s.WaitFor([&] { return Output("stty -F " + tty + " -g") == raw; }));
  s.Send("a");
  EXPECT_TRUE(s.WaitFor([&] { return s.Reported() == "97"; })) << s.Reported();
  s.Send("q");
  EXPECT_EQ(s.ExitCode(), 0);
  EXPECT_TRUE(s.ModesRestored());
}

TEST_F(TerminalHostInTmux, CrashSignalRestoresTheTerminalAndStillKills) {
  ProbeSession s("");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  s.Send("s");
  EXPECT_EQ(s.ExitCode(), 128 + SIGSEGV);
  EXPECT_TRUE(s.ModesRestored());
  EXPECT_EQ(s.Display("#{cursor_flag}"), "1");
}

// SIGQUIT from outside ends the program with its core dump, as it should,
// but the terminal is given back first.
TEST_F(TerminalHostInTmux, QuitSignalRestoresTheTerminalAndStillKills) {
  ProbeSession s("");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  int pid = s.ProbePid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGQUIT);
  EXPECT_EQ(s.ExitCode(), 128 + SIGQUIT);
  EXPECT_TRUE(s.ModesRestored());
  EXPECT_EQ(s.Display("#{cursor_flag}"), "1");
}

TEST_F(TerminalHostInTmux, Mode13hIsShownWithHalfBlocks) {
  ProbeSession s("COLORTERM=truecolor");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  s.Send("g");
  auto border = [&] { return Lines(s.Capture())[12].substr(0, 12); };
  ASSERT_TRUE(s.WaitFor([&] { return border() == "▀▀▀▀" || border() == "▄▄▄▄"; })) << s.Capture();
  std::string coloured = s.Capture(true);
  std::vector<std::string> lines = Lines(coloured);
  ASSERT_GE(lines.size(), 25u);
  // Red above, blue below: blanks in their colours, and on row 13, where
  // they meet, half blocks red over blue: an upper half in red on blue, or
  // a lower half in blue on the red that the rows above left set.
  EXPECT_NE(lines[0].find("48;2;170;0;0"), std::string::npos) << lines[0];
  const bool upper = border() == "▀▀▀▀";
  EXPECT_NE(lines[12].find(upper ? "38;2;170;0;0" : "38;2;0;0;170"), std::string::npos)
      << lines[12];
  // Row 14 is blanks in blue: the last background tmux sets up to its end is
  // blue (its capture carries colours on from one line to the next, and row
  // 13 may end with blue as its background).
  const std::string to_row_14 = lines[12] + "\n" + lines[13];
  const size_t last_bg = to_row_14.rfind("48;2;");
  ASSERT_NE(last_bg, std::string::npos) << to_row_14;
  EXPECT_EQ(to_row_14.substr(last_bg, 13), "48;2;0;0;170m") << to_row_14;
  s.Send("x");
  EXPECT_TRUE(s.WaitForText("back")) << s.Capture();
  s.Send("q");
  EXPECT_EQ(s.ExitCode(), 0);
}

TEST_F(TerminalHostInTmux, PaletteColoursWithoutTrueColour) {
  ProbeSession s("COLORTERM=");
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  std::string coloured = s.Capture(true);
  EXPECT_NE(coloured.find("38;5;227"), std::string::npos) << coloured;  // yellow
  s.Send("q");
  EXPECT_EQ(s.ExitCode(), 0);
}

TEST_F(TerminalHostInTmux, SmallTerminalGetsANoticeUntilItGrows) {
  ProbeSession s("", 60, 20);
  ASSERT_TRUE(s.WaitForText("at least 80 x 24")) << s.Capture();
  EXPECT_EQ(s.Capture().find("PROBE READY"), std::string::npos);
  s.Tmux("resize-window -t probe -x 100 -y 30");
  EXPECT_TRUE(s.WaitForText("PROBE READY")) << s.Capture();
  EXPECT_TRUE(s.WaitFor([&] { return s.Capture().find("at least") == std::string::npos; }))
      << s.Capture();
  s.Send("q");
  EXPECT_EQ(s.ExitCode(), 0);
}

}  // namespace
