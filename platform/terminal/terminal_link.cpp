#include "platform/terminal/terminal_link.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/terminal/tty_control.h"

namespace dos {

namespace {}  // namespace

void TerminalLink::Write(std::string_view bytes) {
  queue_.append(bytes);
  Flush();
}

void TerminalLink::WriteConfirmed(std::string_view bytes, int64_t now_us) {
  queue_.append(bytes);
  if (answering_) {
    queue_.append(kQuery);
    in_flight_.push_back({bytes.size() + sizeof kQuery - 1, now_us});
    in_flight_bytes_ += in_flight_.back().bytes;
  }
  Flush();
}

void TerminalLink::Confirmed() {
  if (in_flight_.empty()) return;
  in_flight_bytes_ -= in_flight_.front().bytes;
  in_flight_.pop_front();
}

int64_t TerminalLink::LostAtUs() const {
  return in_flight_.empty() ? kForever : in_flight_.front().sent_us + kAnswerLostUs;
}

void TerminalLink::Expire(int64_t now_us) {
  while (!in_flight_.empty() && now_us >= LostAtUs()) Confirmed();
}

bool TerminalLink::Flush() {
  while (sent_ < queue_.size()) {
    ssize_t w = ::write(fd_, queue_.data() + sent_, queue_.size() - sent_);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;  // the terminal takes no more now (EAGAIN), or is gone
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

bool TerminalLink::MayStartFrame() const {
  if (Pending()) return false;
  if (!answering_ || in_flight_.empty()) return true;
  return Unconfirmed() < kFramesInFlight && in_flight_bytes_ < kBytesInFlight;
}

bool TerminalLink::Drain(int64_t timeout_us) {
  const int64_t give_up = MonotonicUs() + timeout_us;
  const int signal_before = tty::EndSignal();
  while (!Flush()) {
    int64_t left = give_up - MonotonicUs();
    if (left <= 0 || tty::EndSignal() != signal_before) return false;
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {tty::WakeFd(), POLLIN, 0}};
    timespec ts = ToTimespec(left);
    int n = ppoll(fds, fds[1].fd >= 0 ? 2 : 1, &ts, nullptr);
    if (n > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    if (n > 0 && fds[1].revents) tty::DrainWake();
  }
  return true;
}

}  // namespace dos
