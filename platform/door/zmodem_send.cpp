#include "platform/door/zmodem_send.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/host.h"
#include "platform/terminal/tty_control.h"

namespace dos::door {

namespace {

// What the caller's side may have for sz at most; beyond it nothing more is
// read from the caller until sz has taken some.
constexpr size_t kToSzLimit = 65536;
// How long sz gets to go once stopped, before it is killed.
constexpr int64_t kStopGraceUs = 200000;
// ZMODEM's abort: eight CAN, then as many backspaces to erase them where a
// terminal shows them.
constexpr char kAbort[] = "\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b";

// A ZMODEM receiver's header (ZDLE, then A, B or C: binary, hex or 32-bit
// binary) in what the caller sent; `tail` keeps the last byte across reads.
bool HasReceiverHeader(const std::string& bytes, char& tail) {
  for (char c : bytes) {
    if (tail == '\x18' && (c == 'A' || c == 'B' || c == 'C')) return true;
    tail = c;
  }
  return false;
}

pid_t StartSz(const std::string& path, int to_sz[2], int from_sz[2]) {
  if (::pipe2(to_sz, O_CLOEXEC) != 0) return -1;
  if (::pipe2(from_sz, O_CLOEXEC) != 0) {
    ::close(to_sz[0]), ::close(to_sz[1]);
    return -1;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_sz[0], STDIN_FILENO);
    ::dup2(from_sz[1], STDOUT_FILENO);
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
    // Binary, every control character escaped (telnet and BBS links pass
    // them badly), quiet; the name after "--", so that none is an option.
    ::execlp("sz", "sz", "--binary", "--escape", "--quiet", "--", path.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to_sz[0]);
  ::close(from_sz[1]);
  if (pid < 0) {
    ::close(to_sz[1]), ::close(from_sz[0]);
    return -1;
  }
  ::fcntl(to_sz[1], F_SETFL, ::fcntl(to_sz[1], F_GETFL) | O_NONBLOCK);
  return pid;
}

// sz's exit status once it has ended, SIGTERM and then SIGKILL if it does not.
int EndSz(pid_t pid, bool stop) {
  int status = 0;
  if (stop) {
    ::kill(pid, SIGTERM);
    const int64_t kill_at = MonotonicUs() + kStopGraceUs;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (MonotonicUs() >= kill_at) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      timespec ts{0, 10000000};
      ::nanosleep(&ts, nullptr);
    }
    return -1;
  }
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ZmodemResult ZmodemSend(CallerConnection& link, const std::string& path, int64_t give_up_us,
                        int64_t receiver_wait_us) {
  int to_sz[2], from_sz[2];
  const pid_t pid = StartSz(path, to_sz, from_sz);
  if (pid < 0) return ZmodemResult::kBroken;
  ::signal(SIGPIPE, SIG_IGN);  // sz may end before it has read all the caller sent

  link.SetRawInput(true);
  const int64_t answer_due = MonotonicUs() + receiver_wait_us;
  bool sz_open = true, answered = false, stopped = false;
  ZmodemResult stop = ZmodemResult::kStopped;
  char tail = 0;
  std::string for_sz;  // the caller's bytes sz has not taken yet
  while (sz_open) {
    const int64_t now = MonotonicUs();
    if (tty::EndSignal() || link.HungUp() || now >= give_up_us) {
      stopped = true;
      break;
    }
    if (!answered && now >= answer_due) {
      stopped = true;
      stop = ZmodemResult::kNoReceiver;
      break;
    }
    const bool caller_behind = link.Pending() > 0;
    pollfd fds[5] = {
        {from_sz[0], static_cast<short>(caller_behind ? 0 : POLLIN), 0},
        {link.InFd(), static_cast<short>(for_sz.size() < kToSzLimit ? POLLIN : 0), 0},
        {link.OutFd(), static_cast<short>(caller_behind ? POLLOUT : 0), 0},
        {to_sz[1], static_cast<short>(for_sz.empty() ? 0 : POLLOUT), 0},
        {tty::WakeFd(), POLLIN, 0},
    };
    const int64_t next = std::min(give_up_us, answered ? give_up_us : answer_due);
    const int wait_ms = static_cast<int>(std::clamp<int64_t>((next - now) / 1000 + 1, 0, 200));
    ::poll(fds, fds[4].fd >= 0 ? 5 : 4, wait_ms);
    if (fds[4].revents) tty::DrainWake();
    link.Flush();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[8192];
      ssize_t r = ::read(from_sz[0], buf, sizeof buf);
      if (r > 0) {
        link.Write(std::string_view(buf, static_cast<size_t>(r)));
      } else if (r == 0 || errno != EINTR) {
        sz_open = false;
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      std::string typed;
      link.Read(typed);
      if (!answered) answered = HasReceiverHeader(typed, tail);
      for_sz += typed;
    }
    if (!for_sz.empty()) {
      ssize_t w = ::write(to_sz[1], for_sz.data(), for_sz.size());
      if (w > 0) for_sz.erase(0, static_cast<size_t>(w));
      if (w < 0 && errno != EAGAIN && errno != EINTR) sz_open = false;
    }
  }
  ::close(to_sz[1]);
  ::close(from_sz[0]);
  if (stopped && !link.HungUp()) link.Write(kAbort);
  // What sz said last, as far as the caller takes it in the time left.
  const int64_t drain_until = std::min(give_up_us, MonotonicUs() + (stopped ? 500000 : 10000000));
  while (link.Pending() > 0 && !link.HungUp() && !tty::EndSignal() && MonotonicUs() < drain_until) {
    pollfd p{link.OutFd(), POLLOUT, 0};
    ::poll(&p, 1, 10);
    link.Flush();
  }
  link.SetRawInput(false);
  const int status = EndSz(pid, stopped);
  if (stopped) return stop;
  if (status == 0) return ZmodemResult::kReceived;
  return answered ? ZmodemResult::kBroken : ZmodemResult::kNoReceiver;
}

}  // namespace dos::door
