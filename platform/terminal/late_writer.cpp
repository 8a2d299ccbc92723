#include "platform/terminal/late_writer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/host.h"

namespace dos {

namespace {

// In the child: only calls that are safe after fork in a program with
// threads (the sound's), and no exit handlers of the parent's.
[[noreturn]] void WriteOut(int fd, std::string_view bytes, int64_t limit_us) {
  // A session of its own: the end of the program (a session leader when it
  // was started as `ssh host glixmag`) hangs up the terminal's foreground
  // group, which this writer is then no longer in. SIGHUP was blocked from
  // before the fork, so that one sent meanwhile is not acted on either.
  signal(SIGHUP, SIG_IGN);
  setsid();
  sigset_t hup;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &hup, nullptr);
  for (int sig : {SIGINT, SIGTERM, SIGTSTP, SIGTTOU, SIGTTIN, SIGCONT, SIGWINCH, SIGPIPE, SIGALRM})
    signal(sig, SIG_DFL);
  // The descriptor may block again once the program has ended and given the
  // terminal its modes back: the alarm ends a write that then hangs.
  alarm(static_cast<unsigned>(limit_us / 1000000 + 1));
  const int64_t give_up = MonotonicUs() + limit_us;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const int64_t wait_us = give_up - MonotonicUs();
    if (wait_us <= 0) break;
    pollfd pf{fd, POLLOUT, 0};
    const int wait_ms = static_cast<int>(wait_us / 1000 < 60000 ? wait_us / 1000 + 1 : 60000);
    const int n = poll(&pf, 1, wait_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && (pf.revents & (POLLERR | POLLHUP | POLLNVAL)))) break;
    if (n == 0) continue;
    const ssize_t w = ::write(fd, p, left);
    if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (w <= 0) break;
    p += w;
    left -= static_cast<size_t>(w);
  }
  _exit(0);
}

}  // namespace

bool WriteWhenTerminalReads(int fd, std::string_view bytes, int64_t limit_us) {
  if (bytes.empty()) return true;
  sigset_t hup, before;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  sigprocmask(SIG_BLOCK, &hup, &before);
  const pid_t pid = fork();
  if (pid < 0) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return false;
  }
  if (pid == 0) {
    // A grandchild, so that nobody has to wait for it.
    const pid_t writer = fork();
    if (writer != 0) _exit(writer < 0 ? 1 : 0);
    WriteOut(fd, bytes, limit_us);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace dos
