// One caller per node: the door holds a lock on a file in the node's folder
// for as long as it runs. The lock (flock) goes with the process, so a door
// that crashed or was killed leaves none behind; the file itself stays.
#pragma once

#include <string>

namespace dos::door {

class NodeLock {
 public:
  NodeLock() = default;
  ~NodeLock();
  NodeLock(NodeLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  NodeLock& operator=(NodeLock&& other) noexcept;
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;

  enum class Outcome { kTaken, kBusy, kFailed };
  // Takes the lock of the node folder `folder` (host path) without waiting.
  Outcome Take(const std::string& folder);
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A name no extract can take: the door's plain file names never start with a dot.
constexpr char kNodeLockFile[] = ".door-lock";

}  // namespace dos::door
