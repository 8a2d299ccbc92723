#include "platform/door/node_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace dos::door {

NodeLock::~NodeLock() {
  if (fd_ >= 0) ::close(fd_);
}

NodeLock& NodeLock::operator=(NodeLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

NodeLock::Outcome NodeLock::Take(const std::string& folder) {
  // Close on exec: a program the door starts (sz) must not keep the node
  // locked after the door has gone.
  const std::string path = folder + "/" + kNodeLockFile;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return Outcome::kFailed;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Outcome::kBusy : Outcome::kFailed;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return Outcome::kTaken;
}

}  // namespace dos::door
