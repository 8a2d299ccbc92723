#include "platform/terminal/ansi_host.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>

#include "platform/core/keyboard.h"
#include "platform/core/runtime.h"
#include "platform/terminal/key_delivery.h"
#include "platform/terminal/tty_control.h"
#include "platform/terminal/view_window.h"

namespace dos {

namespace {

// A virtual clock: how long a wait for the start-up answers, or with nothing
// due, waits for real before the clock jumps on.
constexpr int64_t kVirtualPatienceUs = 3000000;

[[noreturn]] void HangUp() { throw ProgramExit{tty::ExitCodeFor(SIGHUP)}; }

}  // namespace

void AnsiHost::StartSession(const Machine& m, std::string_view queries) {
  epoch_us_ = MonotonicUs() - m.now_us;
  const int64_t now = Now(m);
  writer_.WriteConfirmed(queries, now);
  answers_due_us_ = now + answers_wait_us_;
}

void AnsiHost::UsePath(const OutputPath& path, const ViewStyle& style) {
  renderer_ = ScreenRenderer(path);
  renderer_.SetRows(view_rows_);
  style_ = style;
  composed_.Forget();
  frames_.Invalidate();
}

void AnsiHost::TakeSignals() {
  if (int sig = tty::EndSignal()) throw ProgramExit{tty::ExitCodeFor(sig)};
}

bool AnsiHost::ReadInput(int64_t now) {
  std::string bytes;
  const bool open = Read(bytes);
  if (!bytes.empty()) {
    decoder_.Feed(bytes, now - last_byte_us_);
    last_byte_us_ = now;
  }
  return open;
}

void AnsiHost::HandleInput(Machine* m, int64_t now) {
  const bool timeout = decoder_.Partial() && now - last_byte_us_ >= decoder_.PartialTimeoutUs();
  KeyEvent ev;
  while (decoder_.Next(ev, timeout)) {
    switch (ev.kind) {
      case KeyEvent::kDeviceReply:
        writer_.Confirmed(now);
        writer_.SetAnswering(true);
        DeviceAnswered(ev);
        if (!path_chosen_) {
          path_chosen_ = true;
          ChoosePath();
        }
        break;
      case KeyEvent::kKittyReply:
      case KeyEvent::kModeReply:
      case KeyEvent::kCursorStyleReply:
      case KeyEvent::kPaletteReply:
      case KeyEvent::kPixelSizeReply:
      case KeyEvent::kRegistersReply:
      case KeyEvent::kKittyGraphicsReply: HandleAnswer(ev); break;
      default:
        if (!m) break;
        if (ev.kind != KeyEvent::kUp) {
          DropFrameRest();
          key_hold_until_us_ = now + kKeyHoldUs;
        }
        HandleKey(*m, ev, now);
        break;
    }
  }
  if (m) {
    ServiceKeyboard(*m);
    key_unread_ = !m->keyboard.queue.empty() || !m->keyboard.held.empty();
  }
  if (!decoder_.LoneEsc()) {
    esc_asked_ = false;
  } else if (!esc_asked_ && m && path_chosen_ && writer_.Answering()) {
    writer_.Ask(now);
    esc_asked_ = true;
  }
}

void AnsiHost::DropFrameRest() {
  const size_t sent = writer_.DropFrameRest();
  if (sent == PacedWriter::kWhole) return;
  std::string close;
  FrameCut(sent, close);
  writer_.Write(close);
}

void AnsiHost::ComposeFrame(Machine& m, std::string& out) {
  // A machine that shows what it showed at the last frame gives the same
  // view; the renderer then writes nothing, unless it has to repaint.
  ComposeViewOf(m, composed_, picture_, style_, view_);
  if (view_rows_ >= kRows) {
    renderer_.Flush(view_, out);
    cuts_.insert(cuts_.end(), renderer_.Cuts().begin(), renderer_.Cuts().end());
    return;
  }
  window_top_ = ChooseWindowTop(picture_, view_, have_last_view_ ? &last_view_ : nullptr,
                                window_top_, view_rows_);
  last_view_ = view_;
  have_last_view_ = true;
  CutWindow(view_, window_top_, view_rows_, window_view_);
  renderer_.Flush(window_view_, out);
  cuts_.insert(cuts_.end(), renderer_.Cuts().begin(), renderer_.Cuts().end());
}

void AnsiHost::SetViewRows(int rows) {
  view_rows_ = std::clamp(rows, 1, kRows);
  renderer_.SetRows(view_rows_);
  have_last_view_ = false;
}

void AnsiHost::Present(Machine& m, int64_t now) {
  if (!Drawable()) {
    frames_.Shown(now);
    return;
  }
  std::string out;
  cuts_.clear();
  DrawFrame(m, now, out);
  // A look with nothing new (a key check between two changes) leaves the
  // slot to the change that comes next, which then goes out at once.
  if (out.empty() && frames_.Valid()) {
    frames_.Looked(now);
    return;
  }
  frames_.Shown(now);
  if (out.empty()) return;
  next_frame_us_ = now + FrameHoldUs(out.size(), writer_.Window() / 2);
  writer_.WriteFrame(std::move(out), std::move(cuts_), now);
  cuts_.clear();
  FrameWritten();
}

// Frames fall on the retrace grid while the terminal keeps up; the terminal
// shows blinking itself, so only the program's turns make frames.
int64_t AnsiHost::FrameDue(int64_t now) const {
  if (!path_chosen_) return answers_due_us_;
  // Waiting for an answer or for the queue to drain, which wake the host.
  if (!writer_.MayStartFrame()) return writer_.Pending() ? kForever : writer_.LostAtUs();
  int64_t due = frames_.Due(now, false);
  if (due == FrameSchedule::kNever) due = kForever;
  if (due != kForever) due = std::max(due, next_frame_us_);
  if (due != kForever && key_unread_) due = std::max(due, key_hold_until_us_);
  if (HeldFrameUs() != kForever) due = std::min(due, std::max(now, HeldFrameUs()));
  return due;
}

int64_t AnsiHost::NextWake(int64_t now, int64_t until_us) const {
  int64_t wake = std::min(until_us, FrameDue(now));
  if (decoder_.Partial()) wake = std::min(wake, last_byte_us_ + decoder_.PartialTimeoutUs());
  return wake;
}

// Sleeps until the time, input, a signal, room to write, or the next frame or
// Esc timeout that is due. Keys are read during every wait, as the BIOS takes
// them while a program pauses.
void AnsiHost::Block(Machine& m, int64_t until_us) {
  const int64_t now = Now(m);
  int64_t wake = NextWake(now, until_us);
  // On the real clock the host's limit ends the wait too, so that it acts on
  // time while nothing comes.
  if (!VirtualClock()) wake = std::min(wake, LimitUs());
  int64_t left = wake == kForever ? -1 : std::max<int64_t>(0, wake - now);
  // A virtual clock waits for real only for the far end: for its answers at
  // the start, and for keys when nothing is due.
  if (VirtualClock()) left = !path_chosen_ || left < 0 ? kVirtualPatienceUs : 0;
  pollfd fds[3] = {{in_fd_, static_cast<short>(Reading() ? POLLIN : 0), 0},
                   {tty::WakeFd(), POLLIN, 0},
                   {-1, POLLOUT, 0}};
  if (writer_.Pending()) {
    if (writer_.Fd() == in_fd_) {
      fds[0].events |= POLLOUT;
    } else {
      fds[2].fd = writer_.Fd();
    }
  }
  timespec ts = ToTimespec(left);
  const int n = ppoll(fds, 3, left < 0 ? nullptr : &ts, nullptr);
  last_input_check_us_ = Now(m);
  if (n <= 0) {
    // Nothing came: a virtual clock moves on to what is due next, and when
    // nothing is, to the host's next limit.
    if (VirtualClock()) m.now_us = std::max(m.now_us, std::min(wake, LimitUs()));
    return;
  }
  if (fds[1].revents) tty::DrainWake();
  // A hang-up shows as readable too: the read then finds the end.
  input_ready_ = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void AnsiHost::Wait(Machine& m, int64_t until_us, bool wake_on_input) {
  frames_.ProgramRan();
  for (;;) {
    TakeSignals();
    const int64_t now = Now(m);
    m.now_us = std::max(m.now_us, now);
    // Look at the link at most once a millisecond while the program polls
    // (each time on a virtual clock, which a poll does not move on).
    if (!input_ready_ && Reading() && (VirtualClock() || now - last_input_check_us_ >= 1000)) {
      pollfd pf{in_fd_, POLLIN, 0};
      input_ready_ = poll(&pf, 1, 0) > 0 && (pf.revents & (POLLIN | POLLHUP | POLLERR));
      last_input_check_us_ = now;
    }
    if (input_ready_) {
      input_ready_ = false;
      if (!ReadInput(now)) HangUp();
    }
    HandleInput(&m, now);
    writer_.Flush();
    if (writer_.Gone()) HangUp();
    writer_.Expire(now);
    CheckLimits(m, now);
    if (!path_chosen_ && now >= answers_due_us_) {
      writer_.SetAnswering(false);  // frames are paced by the writes alone
      path_chosen_ = true;
      ChoosePath();
    }
    if (path_chosen_ && now >= FrameDue(now)) Present(m, now);
    if (wake_on_input && !m.keyboard.queue.empty()) return;
    if (m.now_us >= until_us) return;
    Block(m, until_us);
  }
}

}  // namespace dos
