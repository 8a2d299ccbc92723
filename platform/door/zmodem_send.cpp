#include "platform/door/zmodem_send.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/host.h"

namespace dos::door {

namespace {

int64_t NowMs() { return MonotonicUs() / 1000; }

// Writes all of `bytes` to a pipe the child reads; false when it is gone.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

bool ZmodemSend(CallerConnection& link, const std::string& path, int timeout_s) {
  int to_sz[2], from_sz[2];
  if (::pipe2(to_sz, O_CLOEXEC) != 0) return false;
  if (::pipe2(from_sz, O_CLOEXEC) != 0) {
    ::close(to_sz[0]), ::close(to_sz[1]);
    return false;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_sz[0], STDIN_FILENO);
    ::dup2(from_sz[1], STDOUT_FILENO);
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
    // Binary, every control character escaped (telnet and BBS links pass
    // them badly), quiet.
    ::execlp("sz", "sz", "--binary", "--escape", "--quiet", path.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to_sz[0]);
  ::close(from_sz[1]);
  if (pid < 0) {
    ::close(to_sz[1]), ::close(from_sz[0]);
    return false;
  }
  ::signal(SIGPIPE, SIG_IGN);  // sz may end before it has read all the caller sent

  link.SetRawInput(true);
  const int64_t give_up = NowMs() + int64_t{timeout_s} * 1000;
  bool sz_open = true;
  while (sz_open && NowMs() < give_up && !link.HungUp()) {
    pollfd fds[2] = {{from_sz[0], POLLIN, 0}, {link.InFd(), POLLIN, 0}};
    if (link.Pending() > 0) fds[0].events = 0;  // let the caller catch up first
    ::poll(fds, 2, link.Pending() > 0 ? 10 : 200);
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
      if (!typed.empty() && !WriteAll(to_sz[1], typed)) sz_open = false;
    }
  }
  while (link.Pending() > 0 && !link.HungUp() && NowMs() < give_up) {
    pollfd p{link.InFd(), 0, 0};
    ::poll(&p, 0, 10);
    link.Flush();
  }
  ::close(to_sz[1]);
  ::close(from_sz[0]);
  link.SetRawInput(false);
  int status = 0;
  if (sz_open) ::kill(pid, SIGTERM);  // timed out or hung up
  ::waitpid(pid, &status, 0);
  return !sz_open && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace dos::door
