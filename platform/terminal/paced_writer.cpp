#include "platform/terminal/paced_writer.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/vga.h"
#include "platform/terminal/tty_control.h"

namespace dos {

int64_t FrameHoldUs(size_t bytes, size_t piece) {
  const int64_t hold = static_cast<int64_t>(bytes) * 1000000 / kFrameBytesPerSecond;
  if (bytes <= kSmallFrameBytes && bytes <= piece) return std::min(hold, kRetracePeriodUs);
  return hold;
}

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

void PacedWriter::WriteFrame(std::string bytes, std::vector<size_t> cuts, int64_t now_us) {
  rest_ = std::move(bytes);
  rest_cuts_ = std::move(cuts);
  rest_at_ = next_cut_ = 0;
  held_ = true;
  Release(now_us);
  Flush();
}

// A piece goes out while the unconfirmed bytes leave room for it (the
// frame's first at once: the frame was allowed to start), and takes up to
// half the window, so that the next can follow while it is confirmed.
void PacedWriter::Release(int64_t now_us) {
  if (!held_) return;
  do {
    const bool first = rest_at_ == 0;
    size_t end = rest_.size();
    if (answering_) {
      const size_t room = in_flight_bytes_ < window_ ? window_ - in_flight_bytes_ : 0;
      const size_t want = std::max(std::min(room, window_ / 2), size_t{1});
      while (next_cut_ < rest_cuts_.size() && rest_cuts_[next_cut_] <= rest_at_) ++next_cut_;
      size_t k = next_cut_;
      if (k < rest_cuts_.size() && rest_.size() - rest_at_ > want) {
        // The last cut within `want`, or the first one if none is.
        while (k + 1 < rest_cuts_.size() && rest_cuts_[k + 1] - rest_at_ <= want) ++k;
        end = rest_cuts_[k];
      }
      if (!first && !in_flight_.empty() &&
          (end - rest_at_ > room || Unconfirmed() >= kFramesInFlight))
        return;
    }
    const size_t before = queue_.size();
    if (!encode_ && queue_.empty() && rest_at_ == 0 && end == rest_.size()) {
      queue_.swap(rest_);  // the whole frame at once, as it is: not copied
    } else {
      Queue(std::string_view(rest_).substr(rest_at_, end - rest_at_));
    }
    rest_at_ = end;
    if (answering_) {
      Queue(kQuery);
      in_flight_.push_back({queue_.size() - before, now_us});
      in_flight_bytes_ += in_flight_.back().bytes;
    }
  } while (rest_at_ < rest_.size());
  rest_.clear();
  rest_cuts_.clear();
  rest_at_ = next_cut_ = 0;
  held_ = false;
}

size_t PacedWriter::DropFrameRest() {
  if (!FrameHeld()) return kWhole;
  const size_t sent = rest_at_;
  rest_.clear();
  rest_cuts_.clear();
  rest_at_ = next_cut_ = 0;
  held_ = false;
  return sent;
}

void PacedWriter::Ask(int64_t now_us) {
  Queue(kQuery);
  in_flight_.push_back({0, now_us});
  Flush();
}

void PacedWriter::Forget() {
  if (in_flight_.empty()) return;
  in_flight_bytes_ -= in_flight_.front().bytes;
  in_flight_.pop_front();
}

// The pace: the bytes of a piece over the time from when it went out (or
// from the answer before, when it waited behind that one) to its answer. A
// small piece says little about the link, and no measure is shorter than a
// millisecond (a turn of the host's loop).
void PacedWriter::Confirmed(int64_t now_us) {
  if (in_flight_.empty()) return;
  const InFlight piece = in_flight_.front();
  Forget();
  const int64_t took = std::max<int64_t>(now_us - std::max(piece.sent_us, last_answer_us_), 1000);
  last_answer_us_ = now_us;
  if (piece.bytes >= kMinWindow / 4) {
    const double rate = static_cast<double>(piece.bytes) * 1e6 / static_cast<double>(took);
    rate_ = rate_ == 0 ? rate : (3 * rate_ + rate) / 4;
    window_ = std::clamp(static_cast<size_t>(rate_ * kQueueUs / 1e6), kMinWindow, kMaxWindow);
  }
  Release(now_us);
  Flush();
}

int64_t PacedWriter::LostAtUs() const {
  return in_flight_.empty() ? kForever : in_flight_.front().sent_us + kAnswerLostUs;
}

void PacedWriter::Expire(int64_t now_us) {
  bool forgot = false;
  while (!in_flight_.empty() && now_us >= LostAtUs()) {
    Forget();
    forgot = true;
  }
  if (forgot) {
    Release(now_us);
    Flush();
  }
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
    // A part taken: the kernel's buffer is full, and another write now would
    // only be refused. The host waits for room instead.
    if (static_cast<size_t>(w) < size) break;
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
  if (Pending() || FrameHeld()) return false;
  if (!answering_ || in_flight_.empty()) return true;
  return Unconfirmed() < kFramesInFlight && in_flight_bytes_ < window_;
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
