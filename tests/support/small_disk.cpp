#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testkit {

namespace {

constexpr char kUnavailable = '\x01';

void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
}

bool WriteProcFile(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// In the child: a mount namespace of its own, root in it.
const char* EnterOwnNamespaces() {
  if (::geteuid() == 0) return ::unshare(CLONE_NEWNS) == 0 ? nullptr : "no mount namespace";
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "no user namespace";
  WriteProcFile("/proc/self/setgroups", "deny");
  if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return "no id map";
  return nullptr;
}

}  // namespace

std::optional<std::string> OnSmallDisk(const std::string& folder, int kilobytes,
                                       const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    const char* why = EnterOwnNamespaces();
    std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (!why && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      why = "mounts not private";
    if (!why && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
      why = "no tmpfs";
    if (!why && ::chdir(folder.c_str()) != 0) why = "no folder";
    WriteAll(pipe_fds[1], why ? std::string(1, kUnavailable) + why : body());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended with status " + std::to_string(status);
  if (!report.empty() && report[0] == kUnavailable) return std::nullopt;
  return report;
}

void FillDisk(off_t leave_free) {
  int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  off_t size = ::lseek(fd, 0, SEEK_END);
  if (leave_free > 0) (void)!::ftruncate(fd, size > leave_free ? size - leave_free : 0);
  ::close(fd);
}

}  // namespace testkit
