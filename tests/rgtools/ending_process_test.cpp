// The tools as real processes that are told to end while they run: a
// signal, or Ctrl-C typed in a terminal, during a long pass over a large
// user file in which they never wait. They end at once with 255 for Ctrl-C
// and 128 + the signal's number otherwise, and yesterday's outputs stay; so
// they do when the signal comes twice, or while an open waits for a pipe.
// Then a line of standard input far longer than any answer.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testkit::ReadFile;
using testkit::ScratchDir;
using testkit::WriteFile;

// A tool started in the current folder, its output read through a pipe (the
// plain-line host) or a pseudo-terminal (the terminal host, which is
// answered as a terminal without the kitty protocol).
class Tool {
 public:
  Tool(const char* exe, const std::vector<std::string>& args, bool terminal,
       const char* host = nullptr) {
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (terminal) {
      winsize ws{};
      ws.ws_row = 25;
      ws.ws_col = 80;
      pid_ = forkpty(&out_, nullptr, nullptr, &ws);
    } else {
      int fds[2];
      if (pipe(fds) != 0) return;
      pid_ = fork();
      if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        freopen("/dev/null", "r", stdin);
      }
      close(fds[1]);
      out_ = fds[0];
    }
    if (pid_ == 0) {
      if (host)
        setenv("DOSHOST", host, 1);
      else
        unsetenv("DOSHOST");
      execv(exe, argv.data());
      _exit(127);
    }
    terminal_ = terminal;
  }
  ~Tool() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Reads the output until `text` has come; false when it does not come.
  bool WaitFor(const std::string& text) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !ReadSome(100)) return false;
    }
    return true;
  }
  void Type(const std::string& bytes) { (void)!write(out_, bytes.data(), bytes.size()); }
  void Signal(int sig) { kill(pid_, sig); }
  // Waits until the process waits in the open of a pipe (for the other end).
  bool WaitForOpenOfAPipe() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadFile("/proc/" + std::to_string(pid_) + "/wchan") != "wait_for_partner") {
      if (std::chrono::steady_clock::now() > end) return false;
      ReadSome(10);
    }
    return true;
  }

  // The exit code, or 128 + the signal that killed it.
  int ExitCode() {
    int status = 0;
    while (ReadSome(50)) {
    }
    waitpid(pid_, &status, 0);
    ended_ = true;
    killed_ = WIFSIGNALED(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool killed() const { return killed_; }  // by the signal's default action
  const std::string& seen() const { return seen_; }

 private:
  bool ReadSome(int timeout_ms) {
    pollfd pf{out_, POLLIN, 0};
    if (poll(&pf, 1, timeout_ms) <= 0) return timeout_ms == 100;  // keep waiting
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    size_t from = seen_.size() >= 2 ? seen_.size() - 2 : 0;
    seen_.append(buf, static_cast<size_t>(n));
    // As a terminal, answer every device attributes query (the host paces
    // its frames by the answers).
    for (size_t at = seen_.find("\x1b[c", from); terminal_ && at != std::string::npos;
         at = seen_.find("\x1b[c", at + 3))
      Type("\x1b[?62;22c");
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  bool killed_ = false;
  bool terminal_ = false;
  std::string seen_;
};

// A user file of about a gigabyte that takes no room on the disk: every
// record empty, so the pass over it takes a while. Its size is a whole
// number of records of either tool.
void WriteHugeUserFile(const std::string& name) {
  WriteFile(name, "");
  fs::resize_file(name, uintmax_t{512} * 1567 * 1300);
}

// Every name in the folder with a checksum of its bytes; the size only for
// the huge user file.
std::map<std::string, std::string> Sums() {
  std::map<std::string, std::string> sums;
  for (const auto& e : fs::recursive_directory_iterator(".")) {
    std::string name = e.path().string();
    if (!e.is_regular_file())
      sums[name] = "folder";
    else if (e.file_size() > (1u << 20))
      sums[name] = std::to_string(e.file_size()) + " bytes";
    else
      sums[name] = std::to_string(std::hash<std::string>{}(ReadFile(name)));
  }
  return sums;
}

TEST(EndingTools, ASignalOrCtrlCDuringALongPassEndsTheRun) {
  enum Host { kPlainLines, kTerminal };
  struct Case {
    const char* what;
    const char* exe;
    Host host;
    int signal;  // 0: Ctrl-C typed
    const char* running;
    int code;
  } cases[] = {
      {"topstats, SIGINT, plain lines", TOPSTATS_EXE, kPlainLines, SIGINT, "Searching", 255},
      {"topstats, SIGTERM, plain lines", TOPSTATS_EXE, kPlainLines, SIGTERM, "Searching", 143},
      {"rglist, SIGTERM, plain lines", RGLIST_EXE, kPlainLines, SIGTERM, "Placing User", 143},
      {"rglist, SIGHUP, plain lines", RGLIST_EXE, kPlainLines, SIGHUP, "Placing User", 129},
      {"rglist, SIGKILL, plain lines", RGLIST_EXE, kPlainLines, SIGKILL, "Placing User", 137},
      {"topstats, Ctrl-C, terminal", TOPSTATS_EXE, kTerminal, 0, "Searching", 255},
      {"topstats, SIGTERM, terminal", TOPSTATS_EXE, kTerminal, SIGTERM, "Searching", 143},
      {"rglist, Ctrl-C, terminal", RGLIST_EXE, kTerminal, 0, "Reading", 255},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    fs::create_directories("data");
    WriteHugeUserFile("data/USERS.DAT");
    WriteFile("stats.cfg", "data\r\nbull\r\n1\r\n1\r\n1\r\n");
    WriteFile("head.ans", "head\r\n");
    WriteFile("mid.ans", "%UN %NT %LO\r\n");
    WriteFile("foot.ans", "foot\r\n");
    const std::string old_list = "yesterday's list\r\n", old_bulletin = "yesterday's bulletin\r\n";
    WriteFile("list.ans", old_list);
    WriteFile("bull.asc", old_bulletin);
    WriteFile("bull.ans", old_bulletin);
    const std::map<std::string, std::string> before = Sums();
    std::vector<std::string> args = {"stats.cfg"};
    if (std::string(c.exe) == RGLIST_EXE)
      args = {"data", "list.ans", "head.ans", "mid.ans", "foot.ans"};

    Tool tool(c.exe, args, c.host == kTerminal);
    ASSERT_TRUE(tool.WaitFor(c.running)) << c.what << "\n" << tool.seen();
    if (c.signal)
      tool.Signal(c.signal);
    else
      tool.Type("\x03");
    EXPECT_EQ(tool.ExitCode(), c.code) << c.what;
    EXPECT_EQ(tool.seen().find("successfully"), std::string::npos) << c.what;
    EXPECT_TRUE(ReadFile("list.ans") == old_list) << c.what;
    EXPECT_TRUE(ReadFile("bull.asc") == old_bulletin) << c.what;
    EXPECT_TRUE(ReadFile("bull.ans") == old_bulletin) << c.what;
    // Every input and old output as it was. Only a process killed outright
    // can leave its unfinished list behind, as a hidden file beside the old one.
    std::map<std::string, std::string> after = Sums();
    if (c.signal == SIGKILL)
      std::erase_if(after, [](const auto& e) { return e.first.rfind("./.list.ans.", 0) == 0; });
    EXPECT_EQ(after, before) << c.what;
  }
}

// Two end signals close together (a shutdown script's kill, twice): the
// second comes before the program got to its end, which then ends at once,
// but removes its unfinished list all the same.
TEST(EndingTools, TwoEndSignalsCloseTogetherLeaveNoTemporaryFile) {
  for (bool terminal : {false, true}) {
    for (int run = 0; run < 12; ++run) {
      ScratchDir dir;
      fs::create_directories("data");
      WriteHugeUserFile("data/USERS.DAT");
      WriteFile("head.ans", "head\r\n");
      WriteFile("mid.ans", "%UN %NT %LO\r\n");
      WriteFile("foot.ans", "foot\r\n");
      WriteFile("list.ans", "yesterday's list\r\n");
      const std::map<std::string, std::string> before = Sums();
      Tool tool(RGLIST_EXE, {"data", "list.ans", "head.ans", "mid.ans", "foot.ans"}, terminal);
      ASSERT_TRUE(tool.WaitFor("Placing User")) << tool.seen();
      tool.Signal(SIGTERM);
      std::this_thread::sleep_for(std::chrono::microseconds(100 * run));  // 0 to 1.1 ms apart
      tool.Signal(SIGTERM);
      EXPECT_EQ(tool.ExitCode(), 143) << terminal;
      EXPECT_FALSE(tool.killed());
      EXPECT_EQ(Sums(), before) << terminal << " run " << run;
    }
  }
}

// An input or output that is a pipe (FIFO) with nobody at its other end:
// the open waits, and an end signal then ends the run with its code, not as
// a missing file or a run-time error. nodequest runs on the headless host,
// which ends on SIGTERM with 143 too.
TEST(EndingTools, ASignalWhileAnOpenWaitsForAPipeEndsTheRun) {
  struct Case {
    const char* what;
    const char* exe;
    const char* host;
    std::vector<std::string> args;
    const char* pipe;
    const char* not_said;
  } cases[] = {
      {"topstats, USERS.DAT", TOPSTATS_EXE, nullptr, {"stats.cfg"}, "data/USERS.DAT", "Unable"},
      {"topstats, stats.cfg", TOPSTATS_EXE, nullptr, {"stats.cfg"}, "stats.cfg", "Unable"},
      {"rglist, a template",
       RGLIST_EXE,
       nullptr,
       {"data", "list.ans", "head.ans", "mid.ans", "foot.ans"},
       "mid.ans",
       "Could not"},
      {"rglist, the output",
       RGLIST_EXE,
       nullptr,
       {"data", "list.ans", "head.ans", "mid.ans", "foot.ans"},
       "list.ans",
       "Runtime error"},
      {"nodequest, Intro.txt", NODEQUEST_EXE, "headless", {}, "Intro.txt", "Runtime error"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    fs::create_directories("data");
    WriteFile("data/USERS.DAT", std::string(1567 * 4, '\0'));
    WriteFile("stats.cfg", "data\r\nbull\r\n1\r\n1\r\n1\r\n");
    for (const char* name : {"head.ans", "mid.ans", "foot.ans"}) WriteFile(name, "x\r\n");
    fs::remove(c.pipe);
    ASSERT_EQ(mkfifo(c.pipe, 0600), 0) << c.what;
    Tool tool(c.exe, c.args, false, c.host);
    ASSERT_TRUE(tool.WaitForOpenOfAPipe()) << c.what << "\n" << tool.seen();
    tool.Signal(SIGTERM);
    EXPECT_EQ(tool.ExitCode(), 143) << c.what << "\n" << tool.seen();
    EXPECT_FALSE(tool.killed()) << c.what;
    EXPECT_EQ(tool.seen().find(c.not_said), std::string::npos) << c.what << "\n" << tool.seen();
    EXPECT_TRUE(fs::is_fifo(c.pipe)) << c.what;
  }
}

// A line of standard input of 64 megabytes, as the first answer of the /C
// questions: the first 126 characters are kept, the rest of the line is
// passed over, and the process never holds the line.
TEST(EndingTools, AHugeAnswerLineIsReadWithFlatMemory) {
  ScratchDir dir;
  signal(SIGPIPE, SIG_IGN);
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    close(in[1]);
    freopen("/dev/null", "w", stdout);
    unsetenv("DOSHOST");
    execl(TOPSTATS_EXE, TOPSTATS_EXE, "/C", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  const std::string chunk(1 << 16, 'x');
  for (int i = 0; i < 1024; ++i) (void)!write(in[1], chunk.data(), chunk.size());
  const std::string rest = "\n1\n2\n3\nbull\n";
  (void)!write(in[1], rest.data(), rest.size());
  close(in[1]);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile("stats.cfg"), std::string(126, 'x') +
                                       "\r\nbull\r\n 1.0000000000E+00\r\n 2.0000000000E+00\r\n"
                                       " 3.0000000000E+00\r\n");
  EXPECT_LT(usage.ru_maxrss, 40 * 1024) << "kilobytes at most, for a line of 65536";
}

}  // namespace
