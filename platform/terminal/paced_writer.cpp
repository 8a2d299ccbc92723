#include "platform/terminal/paced_writer.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/terminal/tty_control.h"

namespace dos {

namespace {

bool IsSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}

}  // namespace

PacedWriter::PacedWriter(int fd) : fd_(fd), socket_(IsSocket(fd)) {}

void PacedWriter::Queue(std::string_view bytes) {
  if (encode_) {
    queue_ += encode_(bytes);
  } else {
    queue_.append(bytes);
  }
}

void PacedWriter::Write(std::string_view bytes) {
  Queue(bytes);
  Flush();
}

void PacedWriter::WriteWire(std::string_view wire) {
  queue_.append(wire);
  Flush();
}

void PacedWriter::WriteConfirmed(std::string_view bytes, int64_t now_us) {
  const size_t before = queue_.size();
  Queue(bytes);
  if (answering_) {
    Queue(kQuery);
    in_flight_.push_back({queue_.size() - before, now_us});
    in_flight_bytes_ += in_flight_.back().bytes;
  }
  Flush();
}

void PacedWriter::Confirmed() {
  if (in_flight_.empty()) return;
  in_flight_bytes_ -= in_flight_.front().bytes;
  in_flight_.pop_front();
}

int64_t PacedWriter::LostAtUs() const {
  return in_flight_.empty() ? kForever : in_flight_.front().sent_us + kAnswerLostUs;
}

void PacedWriter::Expire(int64_t now_us) {
  while (!in_flight_.empty() && now_us >= LostAtUs()) Confirmed();
}

bool PacedWriter::Flush() {
  while (sent_ < queue_.size() && !gone_) {
    const char* from = queue_.data() + sent_;
    const size_t size = queue_.size() - sent_;
    // A socket's peer gone is a failed write here, not a SIGPIPE.
    ssize_t w = socket_ ? ::send(fd_, from, size, MSG_NOSIGNAL) : ::write(fd_, from, size);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;  // takes no more now
    if (w <= 0) {
      gone_ = true;
      break;
    }
    sent_ += static_cast<size_t>(w);
    written += static_cast<size_t>(w);
  }
  if (sent_ == queue_.size()) {
    queue_.clear();
    sent_ = 0;
    return true;
  }
  // Keep the queue from growing without end while its front is written.
  if (sent_ > 65536) {
    queue_.erase(0, sent_);
    sent_ = 0;
  }
  return false;
}

bool PacedWriter::MayStartFrame() const {
  if (Pending()) return false;
  if (!answering_ || in_flight_.empty()) return true;
  return Unconfirmed() < kFramesInFlight && in_flight_bytes_ < kBytesInFlight;
}

bool PacedWriter::Drain(int64_t timeout_us) {
  const bool forever = timeout_us == kForever;
  const int64_t give_up = forever ? 0 : MonotonicUs() + timeout_us;
  const int signal_before = tty::EndSignal();
  while (!Flush()) {
    if (gone_ || tty::EndSignal() != signal_before) return false;
    const int64_t left = forever ? -1 : give_up - MonotonicUs();
    if (!forever && left <= 0) return false;
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {tty::WakeFd(), POLLIN, 0}};
    timespec ts = ToTimespec(left);
    int n = ppoll(fds, fds[1].fd >= 0 ? 2 : 1, left < 0 ? nullptr : &ts, nullptr);
    if (n > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    if (n > 0 && fds[1].revents) tty::DrainWake();
  }
  return true;
}

}  // namespace dos
