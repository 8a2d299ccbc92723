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
#include <cstring>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "platform/terminal/ansi_host.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_delivery.h"
#include "platform/terminal/late_writer.h"
#include "platform/terminal/line_host.h"
#include "platform/terminal/paced_writer.h"
#include "platform/terminal/pixel_path.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/terminal/tty_control.h"
#include "platform/terminal/view_window.h"

namespace dos {

namespace {

// Asked at start where the terminal's name allows it, before the device
// attributes query that every terminal answers (so that its answer says the
// others will not come): the kitty keyboard flags, the state of xterm's
// metaSendsEscape mode (DECRQM), the cursor style (DECRQSS) and the
// palette's slots.
constexpr char kKittyQuery[] = "\x1b[?u";
constexpr char kMetaQuery[] = "\x1b[?1036$p";
constexpr char kCursorStyleQuery[] = "\x1bP$q q\x1b\\";
// Kitty keyboard protocol, flags 1 (disambiguate: Esc, Alt and Ctrl keys as
// sequences) and 2 (report releases), pushed on the terminal's stack.
constexpr char kKittyOn[] = "\x1b[>3u";
constexpr char kKittyOff[] = "\x1b[<u";
constexpr char kModifyOtherKeysOn[] = "\x1b[>4;1m";
constexpr char kModifyOtherKeysOff[] = "\x1b[>4m";
// xterm's Alt as an Esc prefix instead of the eighth bit.
constexpr char kMetaOn[] = "\x1b[?1036h";
constexpr char kMetaOff[] = "\x1b[?1036l";
// A terminal of 24 rows shows 24 of the 25 (view_window.h); a smaller one
// gets a notice.
constexpr int kMinRows = kRows - 1;

// How long the start waits for the answers before drawing without them.
constexpr int64_t kAnswersWaitUs = 1000000;
// How long the end waits for answers still on their way, which would
// otherwise be typed at the shell's prompt.
constexpr int64_t kLastAnswersUs = 300000;

// The writer comes first, so that it is there before the shared part of the
// host, which writes with it.
struct TerminalWriter {
  explicit TerminalWriter(int fd) : writer(fd) {}
  PacedWriter writer;
};

class TerminalHost : private TerminalWriter, public AnsiHost {
 public:
  TerminalHost(int fd, const TerminalProfile& profile, const SoundOut* sound)
      : TerminalWriter(fd),
        AnsiHost(fd, writer, kAnswersWaitUs),
        fd_(fd),
        profile_(profile),
        sound_(sound) {
    UsePath(profile.path, {profile.path.colours, HasHalfBlocks(profile.path.glyphs)});
  }
  ~TerminalHost() override {
    tty::Restore();
    if (fd_ > 2) ::close(fd_);
  }

  void Start(Machine& m) override;
  void Finish(Machine& m, int exit_code) noexcept override;
  bool AudioOpen(AudioSource source, void* user, int rate_hz) override;
  void AudioClose() override;

 private:
  void TakeSignals() override;
  bool Read(std::string& bytes) override;
  void HandleAnswer(const KeyEvent& ev) override;
  void HandleKey(Machine& m, const KeyEvent& ev, int64_t now) override;
  void ChoosePath() override;
  bool Drawable() const override { return !too_small_; }
  void DeviceAnswered(const KeyEvent& ev) override { pixel_answers_.Take(ev); }
  void DrawFrame(Machine& m, int64_t now, std::string& out) override;
  void FrameCut(size_t offset, std::string& out) override;
  int64_t HeldFrameUs() const override { return pixels_behind_ ? pixels_.NotBeforeUs() : kForever; }
  void FrameWritten() override;
  std::string ResetSequence(bool palette = true) const;
  void RedrawInDirectColours(int rows, std::string& out);
  void UpdateResetSequence();
  void CheckSize();
  void ChoosePixelPath();
  void AskPixelSizes();
  void AwaitAnswers(int64_t timeout_us);

  int fd_;
  TerminalProfile profile_;
  const SoundOut* sound_;
  bool too_small_ = false;
  int columns_ = kColumns, rows_ = kRows;
  bool ending_ = false;
  bool kitty_answered_ = false;
  int meta_state_ = 0;     // DECRQM's answer for mode 1036: 1 set, 2 reset, 0 none
  int cursor_style_ = -1;  // DECRQSS's answer for DECSCUSR; -1 none
  SavedPalette saved_palette_;
  bool palette_answered_ = false;
  PixelAnswers pixel_answers_;
  PixelPath pixels_;
  bool pixels_behind_ = false;       // a graphics picture waits for the pixel path's pace
  bool pixel_frame_ = false;         // the last frame was the pixel path's
  bool image_shown_ = false;         // as the reset sequence has it
  int window_w_ = 0, window_h_ = 0;  // the window's pixels, where the kernel knows them
  // What the host turned on.
  bool kitty_ = false, modify_other_keys_ = false, meta_ = false;
  size_t palette_touched_ = 0;  // slots the reset sequence gives back
  bool audio_open_ = false;
};

void TerminalHost::Start(Machine& m) {
  tty::EnterRawMode(fd_);
  decoder_.SetEightBitInput(profile_.eight_bit_input);
  UpdateResetSequence();
  tty::InstallSignalHandlers(true);
  CheckSize();  // clears the terminal
  std::string queries;
  if (profile_.ask_kitty_keyboard) queries += kKittyQuery;
  if (profile_.meta_sends_escape) queries += kMetaQuery;
  if (profile_.path.cursor == CursorControl::kXterm) queries += kCursorStyleQuery;
  if (profile_.ask_palette) queries += XtermPaletteQuery();
  if (profile_.ask_pixels) queries += PixelQueries();
  StartSession(m, queries);
}

void TerminalHost::ChoosePath() {
  path_chosen_ = true;
  OutputPath path = profile_.path;
  if (profile_.ask_palette && palette_answered_) path.colours = ColourMode::kPalette256;
  UsePath(path, {path.colours, HasHalfBlocks(path.glyphs)});
  pixels_.Choose(
      ChoosePixels(profile_.ask_pixels, pixel_answers_, columns_, rows_, window_w_, window_h_));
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
  writer.Write(on);
  UpdateResetSequence();
}

// What gives the terminal back as it was: the end of a frame, plain colours,
// the terminal's own cursor, the keyboard modes and palette slots the host
// changed.
std::string TerminalHost::ResetSequence(bool palette) const {
  const OutputPath& path = renderer_.Path();
  std::string r;
  if (path.synchronized_updates) r += kEndUpdate;
  r += pixels_.ClearSequence();
  r += "\x1b[0m";
  switch (path.cursor) {
    case CursorControl::kXterm:
      // The style the terminal had, or where it did not say, its default.
      r += "\x1b[" + std::to_string(cursor_style_ >= 0 ? cursor_style_ : 0) + " q";
      r += kShowCursor;
      break;
    case CursorControl::kLinux: r += std::string("\x1b[?0c") + kShowCursor; break;
    case CursorControl::kVisibility: r += kShowCursor; break;
    case CursorControl::kNone: break;
  }
  if (kitty_) r += kKittyOff;
  if (modify_other_keys_) r += kModifyOtherKeysOff;
  if (meta_) r += kMetaOff;
  r += RegistersRestore(pixel_answers_);
  if (palette) r += PaletteRestore(path, saved_palette_, renderer_.PaletteTouched());
  return r;
}

// The palette path's cells show the colours of the palette slots the host
// set, which the end gives back: the rows in use are drawn again in the
// colours of the path the terminal would have had without the palette
// (24-bit, or the 256 colours of xterm's standard palette).
void TerminalHost::RedrawInDirectColours(int rows, std::string& out) {
  OutputPath direct = profile_.path;
  if (IsPaletteMode(direct.colours)) direct.colours = ColourMode::k256;
  ScreenRenderer plain(direct);
  plain.SetRows(std::min(rows, renderer_.Rows()));
  TermView view;
  ComposeView(picture_, {direct.colours, HasHalfBlocks(direct.glyphs)}, view);
  if (renderer_.Rows() < kRows) {
    CutWindow(view, window_top_, renderer_.Rows(), window_view_);
    view = window_view_;
  }
  plain.Flush(view, out);
}

void TerminalHost::UpdateResetSequence() { tty::SetResetSequence(ResetSequence()); }

void TerminalHost::CheckSize() {
  DropFrameRest();  // the screen is cleared and drawn whole again
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns_ = ws.ws_col;
    rows_ = ws.ws_row;
    window_w_ = ws.ws_xpixel;
    window_h_ = ws.ws_ypixel;
  }
  too_small_ = columns_ < kColumns || rows_ < kMinRows;
  std::string out = kClearScreen;
  if (too_small_) {
    char notice[200];
    std::snprintf(notice, sizeof notice,
                  "This program needs a terminal of at least %d x %d characters;\r\n"
                  "this one is %d x %d. Please make the window larger.\r\n",
                  kColumns, kMinRows, columns_, rows_);
    out += notice;
  }
  writer.Write(out);
  SetViewRows(std::min(rows_, kRows));
  renderer_.Invalidate();
  pixels_.Invalidate();
  frames_.Invalidate();  // draw the whole screen at the next frame
}

bool TerminalHost::Read(std::string& bytes) {
  char buf[4096];
  for (;;) {
    ssize_t r = ::read(fd_, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) return true;
    if (r <= 0) return false;
    bytes.append(buf, static_cast<size_t>(r));
    if (static_cast<size_t>(r) < sizeof buf) return true;
  }
}

// The pixel path again, after an answer that came once it was chosen (the
// cells' size after a resize, or a slow terminal's late answers): a new
// choice draws the next picture whole.
void TerminalHost::ChoosePixelPath() {
  const PixelChoice choice =
      ChoosePixels(profile_.ask_pixels, pixel_answers_, columns_, rows_, window_w_, window_h_);
  if (choice == pixels_.Choice()) return;
  DropFrameRest();
  std::string out;
  if (pixels_.Clear(out)) renderer_.Invalidate();
  writer.Write(out);
  pixels_.Choose(choice);
  frames_.Invalidate();
}

void TerminalHost::HandleAnswer(const KeyEvent& ev) {
  if (pixel_answers_.Take(ev)) {
    if (path_chosen_ && !ending_) {
      ChoosePixelPath();
      UpdateResetSequence();
    }
    return;
  }
  switch (ev.kind) {
    case KeyEvent::kKittyReply:
      kitty_answered_ = true;
      if (path_chosen_ && !kitty_ && !ending_) {  // answered after all
        std::string on = kKittyOn;
        if (modify_other_keys_) on += kModifyOtherKeysOff;
        writer.Write(on);
        kitty_ = true;
        modify_other_keys_ = false;
        UpdateResetSequence();
      }
      break;
    case KeyEvent::kModeReply:
      if (ev.number == 1036) meta_state_ = ev.value;
      break;
    case KeyEvent::kCursorStyleReply:
      cursor_style_ = ev.value;
      UpdateResetSequence();
      break;
    case KeyEvent::kPaletteReply:
      saved_palette_[static_cast<size_t>(ev.number)] = {true, ev.rgb16[0], ev.rgb16[1],
                                                        ev.rgb16[2]};
      palette_answered_ = true;
      break;
    default: break;
  }
}

void TerminalHost::HandleKey(Machine& m, const KeyEvent& ev, int64_t) {
  DeliverKey(m, ev, kitty_ && ev.from_sequence);
}

void TerminalHost::TakeSignals() {
  AnsiHost::TakeSignals();
  if (tty::TakeContinued()) {
    // The stop gave the terminal back: modes, palette and screen again.
    tty::ReenterRawMode();
    std::string on;
    if (kitty_) on += kKittyOn;
    if (modify_other_keys_) on += kModifyOtherKeysOn;
    if (meta_) on += kMetaOn;
    on += RegistersRequest(pixel_answers_);
    writer.Write(on);
    renderer_.Invalidate(true);
    CheckSize();  // clears and repaints
    AskPixelSizes();
  }
  if (tty::TakeResize()) {
    CheckSize();
    AskPixelSizes();
  }
}

// After a resize or a stop the cells may have other pixels (another font):
// the terminal is asked again, and the picture fits the rows it has now
// until the answers come.
void TerminalHost::AskPixelSizes() {
  if (!path_chosen_) return;
  if (profile_.ask_pixels) writer.Write(PixelSizeQueries());
  ChoosePixelPath();
}

// The graphics modes as pixels where the terminal draws them; text, and
// every mode elsewhere, in cells.
void TerminalHost::DrawFrame(Machine& m, int64_t now, std::string& out) {
  pixels_behind_ = false;
  pixel_frame_ = false;
  if (!pixels_.Active() || !IsGraphicsMode(m.mode)) {
    if (pixels_.Clear(out)) renderer_.Invalidate();
    ComposeFrame(m, out);
    return;
  }
  pixels_behind_ = now < pixels_.NotBeforeUs();
  if (pixels_behind_) return;  // drawn when the pixel path's pace allows
  ComposePicture(m, picture_);
  composed_.Forget();  // the view is no longer the picture's
  // The strips show at once where the terminal holds an update.
  const bool hold = renderer_.Path().synchronized_updates;
  if (hold) out += kBeginUpdate;
  pixels_.Frame(picture_, now, out, writer.Window() / 2);
  if (out.size() == (hold ? std::strlen(kBeginUpdate) : 0)) {
    out.clear();
    return;
  }
  if (hold) out += kEndUpdate;
  cuts_ = pixels_.Cuts();
  pixel_frame_ = true;
}

void TerminalHost::FrameCut(size_t offset, std::string& out) {
  if (!pixel_frame_) {
    AnsiHost::FrameCut(offset, out);
    return;
  }
  pixels_.CutAt();
  if (renderer_.Path().synchronized_updates) out += kEndUpdate;
}

void TerminalHost::FrameWritten() {
  if (renderer_.PaletteTouched().count() != palette_touched_ || pixels_.Showing() != image_shown_) {
    palette_touched_ = renderer_.PaletteTouched().count();
    image_shown_ = pixels_.Showing();
    UpdateResetSequence();
  }
}

// Reads the terminal until it has answered every query on its way, the time
// is up, or an end signal comes.
void TerminalHost::AwaitAnswers(int64_t timeout_us) {
  const int64_t give_up = MonotonicUs() + timeout_us;
  const int signal_before = tty::EndSignal();
  while ((!path_chosen_ || (writer.Answering() && writer.Unconfirmed() > 0)) &&
         tty::EndSignal() == signal_before) {
    int64_t left = give_up - MonotonicUs();
    if (left <= 0) return;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {tty::WakeFd(), POLLIN, 0}};
    timespec ts = ToTimespec(left);
    int n = ppoll(fds, 2, &ts, nullptr);
    if (n <= 0) continue;
    if (fds[1].revents) tty::DrainWake();
    const int64_t now = MonotonicUs() - epoch_us_;
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadInput(now)) return;
    HandleInput(nullptr, now);
  }
}

void TerminalHost::Finish(Machine& m, int exit_code) noexcept {
  (void)exit_code;
  try {
    ending_ = true;
    AudioClose();
    DropFrameRest();
    const bool signalled = tty::EndSignal() != 0;
    // A program that ends at once may end before the terminal has answered
    // the start-up queries.
    if (!path_chosen_) AwaitAnswers(signalled ? 0 : kLastAnswersUs);
    if (!path_chosen_) ChoosePath();
    std::string out;
    int below = rows_;
    if (pixels_.Clear(out)) renderer_.Invalidate();
    if (!too_small_) {
      ComposeFrame(m, out);
      int last = std::max(LastUsedRow(picture_), m.mode == kModeText ? view_.cursor_y : kRows - 1);
      if (renderer_.Rows() < kRows) last = std::clamp(last - window_top_, 0, renderer_.Rows() - 1);
      below = last + 1;  // 1-based row of the last line in use
    }
    // xterm's palette back first, then the rows left on the screen drawn
    // again in colours of their own, so that they keep their look.
    const bool redraw = !too_small_ && renderer_.Path().colours == ColourMode::kPalette256;
    if (redraw) {
      out += PaletteRestore(renderer_.Path(), saved_palette_, renderer_.PaletteTouched());
      RedrawInDirectColours(below, out);
    }
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[0m\x1b[%d;1H\r\n", below);
    out += move;
    out += ResetSequence(!redraw);
    tty::SetResetSequence("");  // it goes out with the rest, in order
    writer.Write(out);
    if (!writer.Drain(signalled ? kLastBytesAfterSignalUs : kLastBytesUs)) {
      // The terminal takes nothing (a frozen link): the frames it has not
      // got are dropped, and once it reads again it gets what gives it back
      // as it was, from a writer that does not hold the end up. CAN ends
      // an escape sequence that the terminal may have been given half of.
      writer.DropUnsent();
      WriteWhenTerminalReads(fd_, "\x18" + ResetSequence() + "\x1b[0m\r\n");
    }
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
