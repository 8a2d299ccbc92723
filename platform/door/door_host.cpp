#include "platform/door/door_host.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "platform/door/caller_link.h"
#include "platform/door/drop_file.h"
#include "platform/door/zmodem_send.h"
#include "platform/render/picture.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_delivery.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/screen_view.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/tty_control.h"

namespace dos::door {

namespace {

constexpr int kHangUpCode = 129;  // 128 + SIGHUP, as a hung-up terminal ends
constexpr char kClear[] = "\x1b[0m\x1b[2J\x1b[H";
constexpr char kDeviceQuery[] = "\x1b[c";
// A CTerm terminal (SyncTERM) answers the query with "CSI = 67;84;101;114;109".
constexpr char kCtermAnswer[] = "\x1b[=67;84;101;114;109";
// Frames the terminal may be behind by; beyond them, frames wait.
constexpr int kFramesInFlight = 3;
// Bytes queued for the link that hold the next frame back.
constexpr size_t kBacklogBytes = 4096;
// How long the start waits for the terminal's answer before drawing.
constexpr int64_t kAnswerWaitUs = 1500000;
// The virtual clock: how long a wait for a key waits for real before the
// clock jumps to the next thing due.
constexpr int64_t kVirtualPatienceUs = 3000000;
constexpr int64_t kLastBytesUs = 3000000;
constexpr int kZmodemTimeoutS = 120;

class DoorHost : public Host {
 public:
  DoorHost(const DoorSettings& settings, const DropFile& drop, std::unique_ptr<CallerLink> link)
      : settings_(settings), drop_(drop), link_(std::move(link)) {
    decoder_.SetBbsInput(true, settings.del_is_delete);
    ChoosePath(false);
  }

  void Start(Machine& m) override;
  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override;
  void Finish(Machine& m, int exit_code) noexcept override;
  void Beep() override { link_->Write("\a"); }
  int64_t TimeOfDayUs(const Machine& m) override;
  std::string UserFileName(std::string_view typed) override { return PlainFileName(typed); }
  void DeliverUserFile(std::string_view written) override;

 private:
  int64_t Now(const Machine& m) const {
    return settings_.virtual_clock ? m.now_us : MonotonicUs() - epoch_us_;
  }
  // When the idle limit ends the session, without a key before it.
  int64_t IdleEndUs() const {
    return last_key_us_ + int64_t{settings_.idle_minutes} * 60 * 1000000;
  }
  void ChoosePath(bool cterm);
  void ReadInput(Machine* m);
  void HandleInput(Machine* m, int64_t now);
  void CheckLimits(Machine& m, int64_t now);
  [[noreturn]] void EndSession(const std::string& why);
  bool MayStartFrame() const;
  int64_t FrameDue(int64_t now) const;
  void Present(Machine& m, int64_t now);
  std::string PaletteChanges();
  int64_t NextWake(int64_t now, int64_t until_us) const;
  bool Block(const Machine& m, int64_t until_us);
  void Drain(int64_t give_up_us);

  DoorSettings settings_;
  DropFile drop_;
  std::unique_ptr<CallerLink> link_;
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
  ViewStyle style_;
  TermView view_;
  PictureSource composed_;  // what picture_ was composed from
  Picture picture_;
  FrameSchedule frames_;
  int64_t epoch_us_ = 0;
  int64_t last_byte_us_ = 0;
  int64_t last_key_us_ = 0;
  int64_t session_end_us_ = 0;
  int64_t answer_due_us_ = 0;
  bool answered_ = false, path_chosen_ = false;
  std::string answer_;  // the start of the terminal's answer, to tell CTerm
  bool cterm_palette_ = false;
  std::array<uint32_t, 16> slots_{};  // the caller's palette as the door set it
  bool slots_known_ = false;
  int unconfirmed_ = 0;
  bool hung_up_ = false, ended_ = false;
};

void DoorHost::ChoosePath(bool cterm) {
  OutputPath path;
  path.colours = ColourMode::k16;
  path.glyphs = GlyphEncoding::kCp437;
  path.cursor = CursorControl::kNone;
  path.synchronized_updates = false;
  path.last_cell_scrolls = true;
  renderer_ = ScreenRenderer(path);
  style_ = {ColourMode::k16, true, settings_.ice_colour};
  cterm_palette_ = cterm;
  slots_known_ = false;
  frames_.Invalidate();
}

void DoorHost::Start(Machine& m) {
  epoch_us_ = MonotonicUs() - m.now_us;
  tty::InstallSignalHandlers(false);
  ::signal(SIGPIPE, SIG_IGN);
  int64_t now = Now(m);
  last_key_us_ = now;
  session_end_us_ = now + int64_t{drop_.minutes_left} * 60 * 1000000;
  answer_due_us_ = now + kAnswerWaitUs;
  link_->Write(std::string(kClear) + kDeviceQuery);
  ++unconfirmed_;
}

int64_t DoorHost::TimeOfDayUs(const Machine& m) {
  return settings_.virtual_clock ? m.now_us : Host::TimeOfDayUs(m);
}

void DoorHost::ReadInput(Machine* m) {
  std::string typed;
  if (!link_->Read(typed)) hung_up_ = true;
  if (!typed.empty()) {
    const int64_t now = m ? Now(*m) : last_byte_us_;
    decoder_.Feed(typed, now - last_byte_us_);
    last_byte_us_ = now;
    if (!answered_) answer_ += typed.substr(0, 64);
  }
  if (hung_up_ && !ended_) throw ProgramExit{kHangUpCode};
}

void DoorHost::HandleInput(Machine* m, int64_t now) {
  bool timeout = decoder_.Partial() && now - last_byte_us_ >= decoder_.PartialTimeoutUs();
  KeyEvent ev;
  while (decoder_.Next(ev, timeout)) {
    if (ev.kind == KeyEvent::kDeviceReply) {
      if (unconfirmed_ > 0) --unconfirmed_;
      if (!answered_) {
        answered_ = true;
        path_chosen_ = true;
        ChoosePath(answer_.find(kCtermAnswer) != std::string::npos);
      }
      continue;
    }
    if (ev.kind != KeyEvent::kDown && ev.kind != KeyEvent::kChar) continue;
    last_key_us_ = now;
    if (m) DeliverKey(*m, ev, false);
  }
  if (m) ServiceKeyboard(*m);
}

void DoorHost::EndSession(const std::string& why) {
  std::string out = "\x1b[0m\x1b[25;1H\x1b[1;37;41m ";
  out += why;
  out += " \x1b[0m";
  link_->Write(out);
  ended_ = true;
  throw ProgramExit{0};
}

void DoorHost::CheckLimits(Machine&, int64_t now) {
  std::string name = ShownName(drop_.caller);
  if (now >= session_end_us_)
    EndSession("Your time is up" + (name.empty() ? std::string() : ", " + name) +
               ". Back to the board!");
  if (now >= IdleEndUs())
    EndSession("No key for " + std::to_string(settings_.idle_minutes) +
               (settings_.idle_minutes == 1 ? " minute" : " minutes") + ". Back to the board!");
}

bool DoorHost::MayStartFrame() const {
  return link_->Pending() < kBacklogBytes && (!answered_ || unconfirmed_ < kFramesInFlight);
}

int64_t DoorHost::FrameDue(int64_t now) const {
  if (!path_chosen_) return answer_due_us_;
  if (!MayStartFrame()) return kForever;
  int64_t due = frames_.Due(now, false);
  return due == FrameSchedule::kNever ? kForever : due;
}

// The palette slots that changed, as OSC 4 for a CTerm terminal. The cells
// are drawn in the 16 text colours; the slots hold what the DAC makes of
// them, so a fade changes slots and no cells.
std::string DoorHost::PaletteChanges() {
  std::string out;
  if (!cterm_palette_ || !picture_.text) return out;
  for (int c = 0; c < 16; ++c) {
    uint32_t rgb = picture_.rgb[picture_.colour_entries[static_cast<size_t>(c)]];
    size_t slot = static_cast<size_t>(AnsiOfPc(c));
    if (slots_known_ && slots_[slot] == rgb) continue;
    slots_[slot] = rgb;
    out += "\x1b]4;";
    AppendXtermPaletteEntry(slot, rgb, out);
    out += "\x1b\\";
  }
  slots_known_ = true;
  return out;
}

void DoorHost::Present(Machine& m, int64_t now) {
  frames_.Shown(now);
  // A machine that shows what it showed at the last frame: nothing to send,
  // unless the caller's screen is to be drawn again.
  if (composed_.Same(m) && renderer_.Valid()) return;
  composed_.Keep(m);
  ComposePicture(m, picture_);
  // With the caller's palette set from the DAC the cells keep their text
  // colours whatever the DAC does: the picture is composed as the BIOS's.
  Picture cells = picture_;
  if (cterm_palette_ && picture_.text) {
    for (size_t c = 0; c < 16; ++c)
      cells.rgb[picture_.colour_entries[c]] = TextColourRgb(static_cast<int>(c));
  }
  ComposeView(cells, style_, view_);
  std::string out = PaletteChanges();
  renderer_.Flush(view_, out);
  if (out.empty()) return;
  out += kDeviceQuery;
  ++unconfirmed_;
  link_->Write(out);
}

// Sleeps until the time, input or a signal; false when nothing came.
int64_t DoorHost::NextWake(int64_t now, int64_t until_us) const {
  int64_t wake = std::min(until_us, FrameDue(now));
  if (decoder_.Partial()) wake = std::min(wake, last_byte_us_ + decoder_.PartialTimeoutUs());
  return wake;
}

bool DoorHost::Block(const Machine& m, int64_t until_us) {
  int64_t now = Now(m);
  int64_t wake = NextWake(now, until_us);
  int64_t left = wake == kForever ? -1 : std::max<int64_t>(0, wake - now);
  if (settings_.virtual_clock) left = left < 0 ? kVirtualPatienceUs : 0;
  const short events = static_cast<short>(POLLIN | (link_->Pending() ? POLLOUT : 0));
  pollfd fds[2] = {{link_->InFd(), events, 0}, {tty::WakeFd(), POLLIN, 0}};
  timespec ts = ToTimespec(left);
  int n = ppoll(fds, fds[1].fd >= 0 ? 2 : 1, left < 0 ? nullptr : &ts, nullptr);
  if (fds[1].revents) tty::DrainWake();
  return n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLOUT));
}

void DoorHost::Wait(Machine& m, int64_t until_us, bool wake_on_input) {
  frames_.ProgramRan();
  for (;;) {
    if (int sig = tty::EndSignal())
      throw ProgramExit{sig == SIGHUP ? kHangUpCode : tty::ExitCodeFor(sig)};
    int64_t now = Now(m);
    m.now_us = std::max(m.now_us, now);
    ReadInput(&m);
    HandleInput(&m, now);
    link_->Flush();
    CheckLimits(m, now);
    if (!path_chosen_ && now >= answer_due_us_) path_chosen_ = true;
    if (path_chosen_ && now >= FrameDue(now)) Present(m, now);
    if (wake_on_input && !m.keyboard.queue.empty()) return;
    if (m.now_us >= until_us) return;
    const int64_t scheduled = NextWake(now, until_us);
    if (!Block(m, until_us) && settings_.virtual_clock) {
      // Nothing came: the clock moves on to what is due next, and when
      // nothing is, to the next limit of the session.
      m.now_us = std::max(m.now_us, std::min({scheduled, session_end_us_, IdleEndUs()}));
    }
  }
}

// Sends what is queued as the link takes it, until the caller hangs up or the
// time (MonotonicUs) is up.
void DoorHost::Drain(int64_t give_up_us) {
  while (link_->Pending() > 0 && link_->Flush() && MonotonicUs() < give_up_us) {
    pollfd p{link_->InFd(), POLLOUT, 0};
    ::poll(&p, 1, 50);
  }
}

void DoorHost::DeliverUserFile(std::string_view written) {
  link_->Write(kClear);
  Drain(kForever);
  ZmodemSend(*link_, HostPath(written), kZmodemTimeoutS);
  if (link_->HungUp()) throw ProgramExit{kHangUpCode};
  renderer_.Invalidate();
  slots_known_ = false;
  frames_.Invalidate();
}

void DoorHost::Finish(Machine& m, int exit_code) noexcept {
  (void)exit_code;
  try {
    if (!hung_up_ && !link_->HungUp()) {
      std::string out;
      if (!ended_) {
        ComposePicture(m, picture_);
        ComposeView(picture_, style_, view_);
        out += PaletteChanges();
        renderer_.Flush(view_, out);
      }
      out += "\x1b[0m";  // no line end: on the last row it would scroll the screen
      if (cterm_palette_ && slots_known_) out += "\x1b]104\x1b\\";  // the caller's palette back
      link_->Write(out);
      Drain(MonotonicUs() + kLastBytesUs);
    }
  } catch (...) {
  }
}

}  // namespace

std::string PlainFileName(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    auto u = static_cast<unsigned char>(c);
    bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                c == '.' || c == '-' || c == '_';
    if (keep && !(c == '.' && out.empty()) && out.size() < 64) out += c;
  }
  return out.empty() ? "ARTICLE.TXT" : out;
}

std::string ShownName(std::string_view caller) {
  std::string out;
  for (char c : caller) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127 && out.size() < 40) out += c;
  }
  return out;
}

std::unique_ptr<Host> MakeDoorHost(const DoorSettings& settings, std::string& error) {
  DropFile drop;
  if (settings.drop_file.empty()) {
    error = "DOSHOST=door needs DOSHOST_DROPFILE, the drop file the BBS wrote";
    return nullptr;
  }
  if (!ReadDropFile(settings.drop_file, drop, error)) return nullptr;
  std::unique_ptr<CallerLink> link = CallerLink::Open(drop, settings.connect_port, error);
  if (!link) return nullptr;
  // The node's own folder, for whatever the program writes: the data files
  // stay where the door was started.
  std::error_code ec;
  std::filesystem::path start = std::filesystem::current_path(ec);
  std::filesystem::path folder =
      std::filesystem::path(settings.nodes_folder) / ("node" + std::to_string(drop.node));
  std::filesystem::create_directories(folder, ec);
  if (ec || ::chdir(folder.c_str()) != 0) {
    error = "cannot work in the node's folder " + folder.string();
    return nullptr;
  }
  if (DataFolder().empty() || !std::filesystem::is_directory(DataFolder()))
    SetDataFolder(start.string());
  return std::make_unique<DoorHost>(settings, drop, std::move(link));
}

}  // namespace dos::door
