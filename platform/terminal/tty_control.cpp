#include "platform/terminal/tty_control.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/end_signals.h"
#include "platform/core/runtime.h"
#include "platform/core/temporary_files.h"

namespace dos::tty {

namespace {

// Everything the signal handlers touch is plain static data.
int g_fd = -1;
termios g_saved;
termios g_raw;
int g_saved_flags = -1;  // the descriptor's flags before it was made non-blocking
volatile sig_atomic_t g_is_raw = 0;
char g_reset[8192];  // room for a palette of 256 slots
volatile size_t g_reset_len = 0;
int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_end_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

// What the crash path writes first: plain colours and a fresh line below the
// 25 rows of the screen.
constexpr char kCrashPrefix[] = "\x1b[0m\x1b[25;1H\r\n";

// The descriptor does not block: what a stalled terminal does not take now
// is dropped.
void WriteRaw(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(g_fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w, n -= static_cast<size_t>(w);
  }
}

// Async-signal-safe.
void RestoreModes() {
  tcsetattr(g_fd, TCSANOW, &g_saved);
  if (g_saved_flags >= 0) fcntl(g_fd, F_SETFL, g_saved_flags);
}

// Async-signal-safe.
void RestoreNow(bool crash) {
  if (!g_is_raw) return;
  g_is_raw = 0;
  if (crash) WriteRaw(kCrashPrefix, sizeof kCrashPrefix - 1);
  WriteRaw(g_reset, g_reset_len);
  RestoreModes();
}

void Wake() {
  if (g_wake[1] >= 0) {
    int saved = errno;
    ssize_t ignored = ::write(g_wake[1], "!", 1);
    (void)ignored;
    errno = saved;
  }
}

void OnEndSignal(int sig) {
  if (g_end_signal != 0) {
    // Asked twice: the program did not get to its end, perhaps because the
    // terminal takes nothing. The modes go back; nothing more is written;
    // the temporary files go (once a file that takes its place is in it).
    if (g_is_raw) RestoreModes();
    EndNow(ExitCodeFor(sig));
    return;
  }
  g_end_signal = sig;
  RequestEnd(ExitCodeFor(sig));  // for the next safe point of a program that never waits
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void Handle(int sig, void (*fn)(int));

// Stopped from outside (SIGTSTP, or a read or write from the background):
// the terminal is given back while the program is stopped.
void OnStop(int sig) {
  RestoreNow(false);
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stops here until SIGCONT
  Handle(sig, OnStop);
  // A process whose group is orphaned is not stopped at all: it goes on as
  // if continued, taking the terminal again.
  g_continued = 1;
  Wake();
}

void OnContinue(int) {
  g_continued = 1;
  Wake();
}

void OnCrash(int sig) {
  RestoreNow(true);
  signal(sig, SIG_DFL);
  raise(sig);
}

void Handle(int sig, void (*fn)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns so the wait sees the signal
  sigaction(sig, &sa, nullptr);
}

void AtExit() { RestoreNow(false); }

}  // namespace

bool EnterRawMode(int fd) {
  if (tcgetattr(fd, &g_saved) != 0) return false;
  g_fd = fd;
  g_raw = g_saved;
  g_raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  g_raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  g_raw.c_cflag |= CS8;
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &g_raw) != 0) return false;
  g_saved_flags = fcntl(fd, F_GETFL);
  if (g_saved_flags >= 0) fcntl(fd, F_SETFL, g_saved_flags | O_NONBLOCK);
  g_is_raw = 1;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(AtExit);
  }
  return true;
}

void ReenterRawMode() {
  if (g_fd < 0) return;
  tcsetattr(g_fd, TCSANOW, &g_raw);
  if (g_saved_flags >= 0) fcntl(g_fd, F_SETFL, g_saved_flags | O_NONBLOCK);
  g_is_raw = 1;
}

void SetResetSequence(std::string_view bytes) {
  size_t n = bytes.size() < sizeof g_reset ? bytes.size() : sizeof g_reset;
  g_reset_len = 0;
  std::memcpy(g_reset, bytes.data(), n);
  g_reset_len = n;
}

void Restore() { RestoreNow(false); }

void InstallSignalHandlers(bool terminal) {
  if (g_wake[0] < 0 && pipe(g_wake) == 0) {
    for (int fd : g_wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  Handle(SIGINT, OnEndSignal);
  Handle(SIGTERM, OnEndSignal);
  Handle(SIGHUP, OnEndSignal);
  if (!terminal) return;
  Handle(SIGWINCH, OnResize);
  Handle(SIGCONT, OnContinue);
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) Handle(sig, OnStop);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGQUIT}) Handle(sig, OnCrash);
}

int WakeFd() { return g_wake[0]; }

void DrainWake() {
  char buf[64];
  while (g_wake[0] >= 0 && ::read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

int EndSignal() { return g_end_signal; }

int ExitCodeFor(int sig) { return ExitCodeForSignal(sig); }

bool TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool TakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

}  // namespace dos::tty
