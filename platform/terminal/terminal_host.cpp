#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_delivery.h"
#include "platform/terminal/line_host.h"
#include "platform/terminal/pixel_path.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/terminal_link.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/terminal/tty_control.h"

namespace dos {

namespace {

// Asked at start where the terminal's name allows it, before the device
// attributes query that every terminal answers (so that its answer says the
// others will not come): the kitty keyboard flags, the state of xterm's
// metaSendsEscape mode (DECRQM), and the palette's slots.
constexpr char kKittyQuery[] = "\x1b[?u";
constexpr char kMetaQuery[] = "\x1b[?1036$p";
// Kitty keyboard protocol, flags 1 (disambiguate: Esc, Alt and Ctrl keys as
// sequences) and 2 (report releases), pushed on the terminal's stack.
constexpr char kKittyOn[] = "\x1b[>3u";
constexpr char kKittyOff[] = "\x1b[<u";
constexpr char kModifyOtherKeysOn[] = "\x1b[>4;1m";
constexpr char kModifyOtherKeysOff[] = "\x1b[>4m";
// xterm's Alt as an Esc prefix instead of the eighth bit.
constexpr char kMetaOn[] = "\x1b[?1036h";
constexpr char kMetaOff[] = "\x1b[?1036l";
constexpr char kClear[] = "\x1b[0m\x1b[H\x1b[2J";

// How long the start waits for the answers before drawing without them.
constexpr int64_t kAnswersWaitUs = 1000000;
// How long the end waits for its last bytes to go out: after a normal end,
// and after an end signal (when the terminal may be the reason).
constexpr int64_t kLastBytesUs = 5000000;
constexpr int64_t kLastBytesAfterSignalUs = 300000;
// How long the end waits for answers still on their way, which would
// otherwise be typed at the shell's prompt.
constexpr int64_t kLastAnswersUs = 300000;

class TerminalHost : public Host {
 public:
  TerminalHost(int fd, const TerminalProfile& profile, const SoundOut* sound)
      : fd_(fd), profile_(profile), link_(fd), sound_(sound), renderer_(profile.path) {
    style_ = {profile.path.colours, HasHalfBlocks(profile.path.glyphs)};
  }
  ~TerminalHost() override {
    tty::Restore();
    if (fd_ > 2) ::close(fd_);
  }

  void Start(Machine& m) override;
  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override;
  void Finish(Machine& m, int exit_code) noexcept override;
  void Beep() override { link_.Write("\a"); }
  bool AudioOpen(AudioSource source, void* user, int rate_hz) override;
  void AudioClose() override;

 private:
  int64_t Now() const { return MonotonicUs() - epoch_us_; }
  bool ReadInput();
  void HandleInput(Machine* m, int64_t now);
  void HandleAnswer(const KeyEvent& ev);
  void ChoosePath();
  std::string ResetSequence() const;
  void UpdateResetSequence();
  void HandleSignals();
  void CheckSize();
  void Present(Machine& m, int64_t now);
  int64_t FrameDue(int64_t now) const;
  void Block(int64_t until_us);
  void AwaitAnswers(int64_t timeout_us);

  int fd_;
  TerminalProfile profile_;
  TerminalLink link_;
  const SoundOut* sound_;
  int64_t epoch_us_ = 0;
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
  ViewStyle style_;
  TermView view_;
  Picture picture_;
  FrameSchedule frames_;
  int64_t last_byte_us_ = 0;
  int64_t last_input_check_us_ = -1;
  bool input_ready_ = false;
  bool too_small_ = false;
  int columns_ = kColumns, rows_ = kRows;
  bool ending_ = false;
  // The start-up answers, awaited until the device attributes come or the
  // time is up; then the output path is chosen.
  bool path_chosen_ = false;
  int64_t answers_due_us_ = 0;
  bool kitty_answered_ = false;
  int meta_state_ = 0;  // DECRQM's answer for mode 1036: 1 set, 2 reset, 0 none
  SavedPalette saved_palette_;
  bool palette_answered_ = false;
  PixelAnswers pixel_answers_;
  PixelPath pixels_;
  bool pixels_behind_ = false;       // a graphics picture waits for the pixel path's pace
  int window_w_ = 0, window_h_ = 0;  // the window's pixels, where the kernel knows them
  // What the host turned on.
  bool kitty_ = false, modify_other_keys_ = false, meta_ = false;
  size_t palette_touched_ = 0;  // slots the reset sequence gives back
  bool audio_open_ = false;
};

void TerminalHost::Start(Machine& m) {
  epoch_us_ = MonotonicUs() - m.now_us;
  tty::EnterRawMode(fd_);
  decoder_.SetEightBitInput(profile_.eight_bit_input);
  UpdateResetSequence();
  tty::InstallSignalHandlers(true);
  CheckSize();  // clears the terminal
  std::string queries;
  if (profile_.ask_kitty_keyboard) queries += kKittyQuery;
  if (profile_.meta_sends_escape) queries += kMetaQuery;
  if (profile_.ask_palette) queries += XtermPaletteQuery();
  if (profile_.ask_pixels) queries += PixelQueries();
  link_.WriteConfirmed(queries, Now());
  answers_due_us_ = Now() + kAnswersWaitUs;
}

void TerminalHost::ChoosePath() {
  path_chosen_ = true;
  OutputPath path = profile_.path;
  if (profile_.ask_palette && palette_answered_) path.colours = ColourMode::kPalette256;
  renderer_ = ScreenRenderer(path);
  style_ = {path.colours, HasHalfBlocks(path.glyphs)};
  pixels_.Choose(
      ChoosePixels(profile_.ask_pixels, pixel_answers_, columns_, rows_, window_w_, window_h_));
  frames_.Invalidate();
  if (ending_) return;  // nothing is turned on that the end would only turn off
  std::string on;
  if (kitty_answered_) {
    on += kKittyOn;
    kitty_ = true;
  } else if (profile_.modify_other_keys) {
    on += kModifyOtherKeysOn;
    modify_other_keys_ = true;
  }
  if (profile_.meta_sends_escape && meta_state_ != 1) {
    on += kMetaOn;
    meta_ = true;
  }
  link_.Write(on);
  UpdateResetSequence();
}

// What gives the terminal back as it was: the end of a frame, plain colours,
// the terminal's own cursor, the keyboard modes and palette slots the host
// changed.
std::string TerminalHost::ResetSequence() const {
  const OutputPath& path = renderer_.Path();
  std::string r;
  if (path.synchronized_updates) r += "\x1b[?2026l";
  r += pixels_.ClearSequence();
  r += "\x1b[0m";
  switch (path.cursor) {
    case CursorControl::kXterm: r += "\x1b[0 q\x1b[?25h"; break;
    case CursorControl::kLinux: r += "\x1b[?0c\x1b[?25h"; break;
    case CursorControl::kVisibility: r += "\x1b[?25h"; break;
    case CursorControl::kNone: break;
  }
  if (kitty_) r += kKittyOff;
  if (modify_other_keys_) r += kModifyOtherKeysOff;
  if (meta_) r += kMetaOff;
  if (path.colours == ColourMode::kPalette256)
    r += XtermPaletteRestore(saved_palette_, renderer_.PaletteTouched());
  if (path.colours == ColourMode::kPalette16 && renderer_.PaletteTouched().any())
    r += kLinuxPaletteReset;
  return r;
}

void TerminalHost::UpdateResetSequence() { tty::SetResetSequence(ResetSequence()); }

void TerminalHost::CheckSize() {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns_ = ws.ws_col;
    rows_ = ws.ws_row;
    window_w_ = ws.ws_xpixel;
    window_h_ = ws.ws_ypixel;
  }
  too_small_ = columns_ < kColumns || rows_ < kRows;
  std::string out = kClear;
  if (too_small_) {
    char notice[200];
    std::snprintf(notice, sizeof notice,
                  "This program needs a terminal of at least %d x %d characters;\r\n"
                  "this one is %d x %d. Please make the window larger.\r\n",
                  kColumns, kRows, columns_, rows_);
    out += notice;
  }
  link_.Write(out);
  renderer_.Invalidate();
  pixels_.Invalidate();
  frames_.Invalidate();  // draw the whole screen at the next frame
}

// Reads what the terminal sent; false when it went away.
bool TerminalHost::ReadInput() {
  char buf[4096];
  for (;;) {
    ssize_t r = ::read(fd_, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) return true;
    if (r <= 0) return false;
    decoder_.Feed(std::string_view(buf, static_cast<size_t>(r)));
    last_byte_us_ = Now();
    if (static_cast<size_t>(r) < sizeof buf) return true;
  }
}

void TerminalHost::HandleAnswer(const KeyEvent& ev) {
  if (pixel_answers_.Take(ev)) return;
  switch (ev.kind) {
    case KeyEvent::kKittyReply:
      kitty_answered_ = true;
      if (path_chosen_ && !kitty_ && !ending_) {  // answered after all
        std::string on = kKittyOn;
        if (modify_other_keys_) on += kModifyOtherKeysOff;
        link_.Write(on);
        kitty_ = true;
        modify_other_keys_ = false;
        UpdateResetSequence();
      }
      break;
    case KeyEvent::kModeReply:
      if (ev.number == 1036) meta_state_ = ev.value;
      break;
    case KeyEvent::kPaletteReply:
      saved_palette_[static_cast<size_t>(ev.number)] = {true, ev.rgb16[0], ev.rgb16[1],
                                                        ev.rgb16[2]};
      palette_answered_ = true;
      break;
    case KeyEvent::kDeviceReply:
      link_.Confirmed();
      link_.SetAnswering(true);
      if (!path_chosen_) ChoosePath();
      break;
    default: break;
  }
}

// Keys go to the machine (none at the end, when `m` is null); answers are
// taken in.
void TerminalHost::HandleInput(Machine* m, int64_t now) {
  bool timeout = decoder_.Partial() && now - last_byte_us_ >= decoder_.PartialTimeoutUs();
  KeyEvent ev;
  while (decoder_.Next(ev, timeout)) {
    switch (ev.kind) {
      case KeyEvent::kKittyReply:
      case KeyEvent::kDeviceReply:
      case KeyEvent::kModeReply:
      case KeyEvent::kPaletteReply:
      case KeyEvent::kPixelSizeReply:
      case KeyEvent::kRegistersReply:
      case KeyEvent::kKittyGraphicsReply: HandleAnswer(ev); break;
      default:
        if (m) DeliverKey(*m, ev, kitty_ && ev.from_sequence);
        break;
    }
  }
  if (m) ServiceKeyboard(*m);
}

void TerminalHost::HandleSignals() {
  if (int sig = tty::EndSignal()) throw ProgramExit{tty::ExitCodeFor(sig)};
  if (tty::TakeContinued()) {
    // The stop gave the terminal back: modes, palette and screen again.
    tty::ReenterRawMode();
    std::string on;
    if (kitty_) on += kKittyOn;
    if (modify_other_keys_) on += kModifyOtherKeysOn;
    if (meta_) on += kMetaOn;
    link_.Write(on);
    renderer_.Invalidate(true);
    CheckSize();  // clears and repaints
  }
  if (tty::TakeResize()) CheckSize();
}

void TerminalHost::Present(Machine& m, int64_t now) {
  frames_.Shown(now);
  if (too_small_) return;
  ComposePicture(m, picture_);
  const bool image_before = pixels_.Showing();
  std::string out;
  pixels_behind_ = pixels_.Active() && !picture_.text && now < pixels_.NotBeforeUs();
  if (pixels_behind_) return;  // drawn when the pixel path's pace allows
  if (pixels_.Active() && !picture_.text) {
    pixels_.Frame(picture_, now, out);
  } else {
    if (pixels_.Clear(out)) renderer_.Invalidate();
    ComposeView(picture_, style_, view_);
    renderer_.Flush(view_, out);
  }
  if (out.empty()) return;
  link_.WriteConfirmed(out, now);
  if (renderer_.PaletteTouched().count() != palette_touched_ || pixels_.Showing() != image_before) {
    palette_touched_ = renderer_.PaletteTouched().count();
    UpdateResetSequence();
  }
}

// Frames fall on the retrace grid while the terminal keeps up; the terminal
// shows blinking itself, so only the program's turns make frames.
int64_t TerminalHost::FrameDue(int64_t now) const {
  if (!path_chosen_) return answers_due_us_;
  // Waiting for an answer or for the queue to drain, which wake the host.
  if (!link_.MayStartFrame()) return link_.Pending() ? kForever : link_.LostAtUs();
  int64_t due = frames_.Due(now, false);
  if (pixels_behind_) due = std::min(due, std::max(now, pixels_.NotBeforeUs()));
  return due == FrameSchedule::kNever ? kForever : due;
}

// Sleeps until the time, input, a signal, room to write, or the next frame or
// Esc timeout that is due. Keys are read during every wait, as the BIOS takes
// them while a program pauses.
void TerminalHost::Block(int64_t until_us) {
  int64_t now = Now();
  int64_t wake = std::min(until_us, FrameDue(now));
  if (decoder_.Partial()) wake = std::min(wake, last_byte_us_ + decoder_.PartialTimeoutUs());
  int64_t left = wake == kForever ? -1 : std::max<int64_t>(0, wake - now);
  const short events = static_cast<short>(POLLIN | (link_.Pending() ? POLLOUT : 0));
  pollfd fds[2] = {{fd_, events, 0}, {tty::WakeFd(), POLLIN, 0}};
  timespec ts = ToTimespec(left);
  int n = ppoll(fds, 2, left < 0 ? nullptr : &ts, nullptr);
  last_input_check_us_ = Now();
  if (n <= 0) return;
  if (fds[1].revents) tty::DrainWake();
  // A hang-up shows as readable too: the read then finds the end.
  input_ready_ = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void TerminalHost::Wait(Machine& m, int64_t until_us, bool wake_on_input) {
  frames_.ProgramRan();
  for (;;) {
    int64_t now = Now();
    m.now_us = std::max(m.now_us, now);
    HandleSignals();
    // Look at the terminal at most once a millisecond while the program polls.
    if (!input_ready_ && now - last_input_check_us_ >= 1000) {
      pollfd pf{fd_, POLLIN, 0};
      input_ready_ = poll(&pf, 1, 0) > 0 && (pf.revents & (POLLIN | POLLHUP | POLLERR));
      last_input_check_us_ = now;
    }
    if (input_ready_) {
      input_ready_ = false;
      if (!ReadInput()) throw ProgramExit{tty::ExitCodeFor(SIGHUP)};  // the terminal went away
    }
    HandleInput(&m, now);
    link_.Flush();
    link_.Expire(now);
    if (!path_chosen_ && now >= answers_due_us_) {
      link_.SetAnswering(false);  // frames are paced by the writes alone
      ChoosePath();
    }
    if (path_chosen_ && now >= FrameDue(now)) Present(m, now);
    if (wake_on_input && !m.keyboard.queue.empty()) return;
    if (m.now_us >= until_us) return;
    Block(until_us);
  }
}

// Reads the terminal until it has answered every query on its way, the time
// is up, or an end signal comes.
void TerminalHost::AwaitAnswers(int64_t timeout_us) {
  const int64_t give_up = Now() + timeout_us;
  const int signal_before = tty::EndSignal();
  while ((!path_chosen_ || (link_.Answering() && link_.Unconfirmed() > 0)) &&
         tty::EndSignal() == signal_before) {
    int64_t left = give_up - Now();
    if (left <= 0) return;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {tty::WakeFd(), POLLIN, 0}};
    timespec ts = ToTimespec(left);
    int n = ppoll(fds, 2, &ts, nullptr);
    if (n <= 0) continue;
    if (fds[1].revents) tty::DrainWake();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadInput()) return;
    HandleInput(nullptr, Now());
  }
}

void TerminalHost::Finish(Machine& m, int exit_code) noexcept {
  (void)exit_code;
  try {
    ending_ = true;
    AudioClose();
    const bool signalled = tty::EndSignal() != 0;
    // A program that ends at once may end before the terminal has answered
    // the start-up queries.
    if (!path_chosen_) AwaitAnswers(signalled ? 0 : kLastAnswersUs);
    if (!path_chosen_) ChoosePath();
    std::string out;
    int below = rows_;
    if (pixels_.Clear(out)) renderer_.Invalidate();
    if (!too_small_) {
      ComposePicture(m, picture_);
      ComposeView(picture_, style_, view_);
      renderer_.Flush(view_, out);
      int last = std::max(LastUsedRow(picture_), m.mode == kModeText ? view_.cursor_y : kRows - 1);
      below = last + 1;  // 1-based row of the last line in use
    }
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[0m\x1b[%d;1H\r\n", below);
    out += move;
    out += ResetSequence();
    tty::SetResetSequence("");  // it goes out with the rest, in order
    link_.Write(out);
    link_.Drain(signalled ? kLastBytesAfterSignalUs : kLastBytesUs);
    AwaitAnswers(kLastAnswersUs);
  } catch (...) {
  }
  tty::Restore();
}

bool TerminalHost::AudioOpen(AudioSource source, void* user, int rate_hz) {
  audio_open_ = sound_ && sound_->open(source, user, rate_hz);
  return audio_open_;
}

void TerminalHost::AudioClose() {
  if (audio_open_) sound_->close();
  audio_open_ = false;
}

}  // namespace

std::unique_ptr<Host> MakeTerminalHost(const SoundOut* sound) {
  const TerminalEnv env = EnvironmentNow();
  const TerminalProfile profile = ProfileFor(env);
  const bool screen = isatty(STDOUT_FILENO);
  if (screen && profile.family != TerminalFamily::kNone) {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && isatty(STDIN_FILENO)) fd = STDIN_FILENO;
    if (fd >= 0) return std::make_unique<TerminalHost>(fd, profile, sound);
  }
  // No screen to draw on: plain lines, in ASCII where a terminal (one
  // without cursor addressing) takes no UTF-8.
  const GlyphEncoding glyphs =
      screen && !LocaleIsUtf8(env) ? GlyphEncoding::kAscii : GlyphEncoding::kUtf8;
  return MakeLineHost(STDIN_FILENO, STDOUT_FILENO, glyphs);
}

}  // namespace dos
