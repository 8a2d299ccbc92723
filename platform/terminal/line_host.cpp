#include "platform/terminal/line_host.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/cp437.h"
#include "platform/core/runtime.h"
#include "platform/terminal/input_line.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_delivery.h"
#include "platform/terminal/tty_control.h"

namespace dos {

void LineWriter::EndLine(std::string& out) {
  Flush(out);
  out += '\n';
  started_ = false;
}

void LineWriter::Write(std::string_view cp437, std::string& out) {
  for (char c : cp437) {
    auto b = static_cast<uint8_t>(c);
    bool after_cr = cr_ended_;
    cr_ended_ = false;
    switch (b) {
      case '\r':
        // Back to column 1: in a log the line ends there, unless nothing is on it.
        if (!line_.empty() || started_) {
          EndLine(out);
          cr_ended_ = true;
        }
        break;
      case '\n':
        if (!after_cr) EndLine(out);
        break;
      case 7: break;
      case 8:
        if (!line_.empty()) line_.pop_back();
        break;
      default: line_.push_back(static_cast<char>(b)); break;
    }
  }
}

void LineWriter::Flush(std::string& out) {
  if (line_.empty()) return;
  for (char c : line_) AppendGlyph(glyphs_, static_cast<uint8_t>(c), out);
  line_.clear();
  started_ = true;
}

void LineWriter::Finish(std::string& out) {
  if (!line_.empty() || started_) EndLine(out);
  cr_ended_ = false;
}

namespace {

class LineHost : public Host {
 public:
  LineHost(int in_fd, int out_fd, GlyphEncoding glyphs)
      : in_fd_(in_fd), out_fd_(out_fd), writer_(glyphs) {}

  void Start(Machine& m) override {
    epoch_us_ = MonotonicUs() - m.now_us;
    decoder_.SetLineInput(true);
    tty::InstallSignalHandlers(false);
  }

  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override;

  void Finish(Machine&, int) noexcept override {
    std::string out;
    writer_.Finish(out);
    Put(out);
  }

  bool LineMode() const override { return true; }

  void WriteThrough(std::string_view cp437) override {
    std::string out;
    writer_.Write(cp437, out);
    Put(out);
  }

  bool ReadLineThrough(std::string& cp437_line) override;

 private:
  int64_t Now() const { return MonotonicUs() - epoch_us_; }
  void CheckEndSignal();
  bool FillInput(int64_t deadline_us);
  bool TakeKey(Machine& m, int64_t deadline_us);
  void Sleep(int64_t until_us);
  void Put(const std::string& s);
  void ShowPrompt() {
    std::string out;
    writer_.Flush(out);
    Put(out);
  }

  int in_fd_, out_fd_;
  int64_t epoch_us_ = 0;
  std::string in_;
  size_t in_pos_ = 0;
  bool eof_ = false;
  KeyDecoder decoder_;
  LineWriter writer_;
};

void LineHost::Put(const std::string& s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n > 0) {
    ssize_t w = ::write(out_fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w, n -= static_cast<size_t>(w);
  }
}

void LineHost::CheckEndSignal() {
  if (int sig = tty::EndSignal()) throw ProgramExit{tty::ExitCodeFor(sig)};
}

// Waits for more of standard input until the deadline; false at its end, at
// the deadline, or when a signal came.
bool LineHost::FillInput(int64_t deadline_us) {
  if (eof_) return false;
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {tty::WakeFd(), POLLIN, 0}};
  int64_t left = deadline_us == kForever ? -1 : std::max<int64_t>(0, deadline_us - Now());
  timespec ts = ToTimespec(left);
  int n = ppoll(fds, fds[1].fd >= 0 ? 2 : 1, left < 0 ? nullptr : &ts, nullptr);
  if (n <= 0) return false;
  if (fds[1].revents) {
    tty::DrainWake();
    CheckEndSignal();
  }
  if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
  char buf[4096];
  ssize_t r = ::read(in_fd_, buf, sizeof buf);
  if (r < 0) return errno == EINTR || errno == EAGAIN ? false : (eof_ = true, false);
  if (r == 0) {
    eof_ = true;
    return false;
  }
  if (in_pos_ == in_.size()) in_.clear(), in_pos_ = 0;
  in_.append(buf, static_cast<size_t>(r));
  return true;
}

// One key from standard input, waiting for it until the deadline. Bytes go to
// the decoder one at a time, so that what follows the key stays for ReadLine.
bool LineHost::TakeKey(Machine& m, int64_t deadline_us) {
  KeyEvent ev;
  auto take = [&](bool timeout_elapsed) {
    while (decoder_.Next(ev, timeout_elapsed)) {
      if (ev.kind == KeyEvent::kDown || ev.kind == KeyEvent::kChar) {
        DeliverKey(m, ev, false);
        return true;
      }
    }
    return false;
  };
  for (;;) {
    if (take(false)) return true;
    if (in_pos_ < in_.size()) {
      decoder_.Feed(std::string_view(in_).substr(in_pos_++, 1));
      continue;
    }
    if (decoder_.Partial()) {
      // The rest of a sequence comes at once or not at all.
      if (!FillInput(Now() + kEscTimeoutUs) && take(true)) return true;
      continue;
    }
    if (!FillInput(deadline_us)) return false;
  }
}

void LineHost::Sleep(int64_t until_us) {
  for (;;) {
    int64_t left = until_us - Now();
    if (left <= 0) return;
    pollfd fd{tty::WakeFd(), POLLIN, 0};
    timespec ts = ToTimespec(left);
    if (ppoll(&fd, fd.fd >= 0 ? 1 : 0, &ts, nullptr) > 0) tty::DrainWake();
    CheckEndSignal();
  }
}

void LineHost::Wait(Machine& m, int64_t until_us, bool wake_on_input) {
  CheckEndSignal();
  m.now_us = std::max(m.now_us, Now());
  ServiceKeyboard(m);
  auto end_of_input = [this] {
    ShowPrompt();
    static constexpr char kMessage[] = "\nStandard input ended where a key was expected.\n";
    ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
    throw ProgramExit{kErrReadPastEnd};
  };
  // A poll for input (KeyWaiting, port 60h) takes the next key from standard
  // input also while keys are queued, as the BIOS takes keys typed while a
  // program runs; once the input is used up and its last key released, no
  // poll can see anything new, and the program ends as at a wait for a key.
  const bool poll = wake_on_input && until_us <= m.now_us;
  if (wake_on_input && (m.keyboard.queue.empty() || poll)) {
    bool for_a_key = until_us == kForever;
    if (for_a_key) ShowPrompt();
    int64_t deadline = for_a_key ? kForever : std::max(until_us, m.now_us);
    if (!TakeKey(m, deadline) && for_a_key && eof_) end_of_input();
  }
  if (poll && eof_ && in_pos_ == in_.size() && !decoder_.Partial() && m.keyboard.release_due_us < 0)
    end_of_input();
  if (!(wake_on_input && !m.keyboard.queue.empty()) && until_us != kForever) Sleep(until_us);
  m.now_us = std::max(m.now_us, Now());
}

// The line is taken a byte at a time as it comes, through the line entry's
// rules: a line of any length is held as no more than what the entry keeps.
bool LineHost::ReadLineThrough(std::string& cp437_line) {
  ShowPrompt();
  InputLine line;
  bool any = false;
  // Keys that a poll took from standard input before the program asked for
  // a line belong to that line.
  Keyboard& keyboard = M().keyboard;
  std::deque<KeyPress> taken = keyboard.queue;
  taken.insert(taken.end(), keyboard.held.begin(), keyboard.held.end());
  EmptyTypeAhead(M());
  for (const KeyPress& k : taken) {
    if (k.ch == 13) {
      cp437_line = line.Text();
      return true;
    }
    if (k.ch != 0) line.Typed(k.ch), any = true;
  }
  for (;;) {
    CheckEndSignal();
    while (in_pos_ < in_.size()) {
      auto b = static_cast<uint8_t>(in_[in_pos_++]);
      if (b == '\n') {
        cp437_line = line.Text();
        return true;
      }
      line.Byte(b);
      any = true;
    }
    if (eof_) {
      cp437_line = line.Text();
      return any;
    }
    FillInput(kForever);
  }
}

}  // namespace

std::unique_ptr<Host> MakeLineHost(int in_fd, int out_fd, GlyphEncoding glyphs) {
  return std::make_unique<LineHost>(in_fd, out_fd, glyphs);
}

}  // namespace dos
