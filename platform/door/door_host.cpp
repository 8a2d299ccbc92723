#include "platform/door/door_host.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "platform/door/caller_connection.h"
#include "platform/door/drop_file.h"
#include "platform/door/node_lock.h"
#include "platform/door/zmodem_send.h"
#include "platform/terminal/ansi_host.h"
#include "platform/terminal/key_delivery.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/tty_control.h"

namespace dos::door {

namespace {

// A CTerm terminal (SyncTERM) answers the device attributes query with
// "CSI = 67;84;101;114;109".
constexpr char kCtermAnswer[] = "\x1b[=67;84;101;114;109";
// How much of what a caller sends before the first answer is kept to look
// for it in.
constexpr size_t kAnswerKeptBytes = 1024;
// How long the start waits for the terminal's answer before drawing: a BBS
// link is slower than a terminal's own.
constexpr int64_t kAnswerWaitUs = 1500000;
constexpr int64_t kZmodemTimeoutUs = 120000000;

class DoorHost : public AnsiHost {
 public:
  DoorHost(const DoorSettings& settings, const DropFile& drop,
           std::unique_ptr<CallerConnection> link, NodeLock lock = {}, bool on_terminal = false)
      : AnsiHost(link->InFd(), link->Writer(), kAnswerWaitUs),
        settings_(settings),
        drop_(drop),
        link_(std::move(link)),
        lock_(std::move(lock)),
        on_terminal_(on_terminal) {
    decoder_.SetBbsInput(true, settings.del_is_delete);
    ChoosePath();
  }

  void Start(Machine& m) override;
  void Finish(Machine& m, int exit_code) noexcept override;
  int64_t TimeOfDayUs(const Machine& m) override;
  std::string UserFileName(std::string_view typed) override { return PlainFileName(typed); }
  Delivery DeliverUserFile(std::string_view written) override;

 private:
  int64_t Now(const Machine& m) const override {
    return settings_.virtual_clock ? m.now_us : AnsiHost::Now(m);
  }
  bool VirtualClock() const override { return settings_.virtual_clock; }
  // The next limit of the session.
  int64_t LimitUs() const override { return std::min(session_end_us_, IdleEndUs()); }
  // When the idle limit ends the session, without a key before it.
  int64_t IdleEndUs() const { return last_key_us_ + int64_t{settings_.idle_seconds} * 1000000; }
  bool Read(std::string& bytes) override;
  bool Reading() const override { return link_->Reading(); }
  void DeviceAnswered(const KeyEvent& ev) override;
  void HandleKey(Machine& m, const KeyEvent& ev, int64_t now) override;
  void ChoosePath() override;
  void CheckLimits(Machine& m, int64_t now) override;
  [[noreturn]] void EndSession(Machine& m, const std::string& why);

  DoorSettings settings_;
  DropFile drop_;
  std::unique_ptr<CallerConnection> link_;
  NodeLock lock_;     // held while the door runs: one caller per node
  bool on_terminal_;  // standard input and output are a terminal device, set raw
  int64_t last_key_us_ = 0;
  int64_t session_end_us_ = 0;
  bool answered_ = false;
  std::string answer_;  // the start of the terminal's answer, to tell CTerm
  bool cterm_ = false;
  bool ended_ = false;
};

// The screen in the 16 colours; on a CTerm terminal the 16 palette slots
// hold what the DAC makes of them, so a fade changes slots and no cells.
void DoorHost::ChoosePath() {
  OutputPath path;
  path.colours = cterm_ ? ColourMode::kPalette16 : ColourMode::k16;
  path.palette16_osc4 = true;
  path.glyphs = GlyphEncoding::kCp437;
  // The cursor is hidden and shown where the terminal is known to take it.
  path.cursor = cterm_ || on_terminal_ ? CursorControl::kVisibility : CursorControl::kNone;
  path.synchronized_updates = false;
  path.last_cell_scrolls = true;
  UsePath(path, {path.colours, true, settings_.ice_colour});
}

void DoorHost::Start(Machine& m) {
  tty::InstallSignalHandlers(on_terminal_);
  if (on_terminal_) tty::SetResetSequence(std::string("\x1b[0m") + kShowCursor);
  ::signal(SIGPIPE, SIG_IGN);
  link_->Write(kClearScreen);
  StartSession(m, "");
  const int64_t now = Now(m);
  last_key_us_ = now;
  session_end_us_ = now + TimeLeftUs(drop_);
}

int64_t DoorHost::TimeOfDayUs(const Machine& m) {
  return settings_.virtual_clock ? m.now_us : Host::TimeOfDayUs(m);
}

bool DoorHost::Read(std::string& bytes) {
  const bool open = link_->Read(bytes);
  // What came before the first answer, for the CTerm check; a terminal that
  // never answers does not make it grow.
  if (!answered_ && answer_.size() < kAnswerKeptBytes)
    answer_ += bytes.substr(0, kAnswerKeptBytes - answer_.size());
  if (!open && !link_->Fault().empty())
    std::fprintf(stderr, "The caller's side ended the call with %s.\n", link_->Fault().c_str());
  return open;
}

// The first answer tells a CTerm terminal, even when it comes late.
void DoorHost::DeviceAnswered(const KeyEvent&) {
  if (answered_) return;
  answered_ = true;
  cterm_ = answer_.find(kCtermAnswer) != std::string::npos;
  if (path_chosen_ && cterm_) ChoosePath();
}

void DoorHost::HandleKey(Machine& m, const KeyEvent& ev, int64_t now) {
  if (ev.kind != KeyEvent::kDown && ev.kind != KeyEvent::kChar) return;
  last_key_us_ = now;
  DeliverKey(m, ev, false);
}

// The notice goes on the last row of the screen as the program left it
// (after a transfer, the caller's terminal shows something else).
void DoorHost::EndSession(Machine& m, const std::string& why) {
  DropFrameRest();
  std::string out;
  ComposeFrame(m, out);
  out += "\x1b[0m\x1b[25;1H\x1b[1;37;41m ";
  out += why;
  out += " \x1b[0m";
  link_->Write(out);
  ended_ = true;
  throw ProgramExit{0};
}

void DoorHost::CheckLimits(Machine& m, int64_t now) {
  std::string name = ShownName(drop_.caller);
  if (now >= session_end_us_)
    EndSession(m, "Your time is up" + (name.empty() ? std::string() : ", " + name) +
                      ". Back to the board!");
  if (now >= IdleEndUs())
    EndSession(m, "No key for " + IdleText(settings_.idle_seconds) + ". Back to the board!");
}

Delivery DoorHost::DeliverUserFile(std::string_view written) {
  DropFrameRest();  // nothing of a frame after the transfer has begun
  link_->Write(kClearScreen);
  // The session's end stops the transfer on the real clock; on the virtual
  // one it comes at the next wait.
  const int64_t session_left =
      settings_.virtual_clock ? kZmodemTimeoutUs : session_end_us_ - (MonotonicUs() - epoch_us_);
  const int64_t time_us = std::clamp<int64_t>(session_left, 0, kZmodemTimeoutUs);
  const int64_t give_up = MonotonicUs() + time_us;
  writer_.Drain(time_us);
  const ZmodemResult result = ZmodemSend(*link_, HostPath(written), give_up);
  if (link_->HungUp()) throw ProgramExit{tty::ExitCodeFor(SIGHUP)};
  TakeSignals();
  renderer_.Invalidate(true);
  frames_.Invalidate();
  if (!settings_.virtual_clock)
    last_key_us_ = (MonotonicUs() - epoch_us_);  // a transfer is no idle time
  switch (result) {
    case ZmodemResult::kReceived: return Delivery::kDone;
    case ZmodemResult::kNoReceiver: return Delivery::kNotStarted;
    default: return Delivery::kBroken;
  }
}

void DoorHost::Finish(Machine& m, int exit_code) noexcept {
  (void)exit_code;
  try {
    if (!link_->HungUp()) {
      DropFrameRest();
      std::string out;
      if (!ended_) ComposeFrame(m, out);
      out += "\x1b[0m";  // no line end: on the last row it would scroll the screen
      // The caller's palette back.
      out += PaletteRestore(renderer_.Path(), {}, renderer_.PaletteTouched());
      if (renderer_.Path().cursor != CursorControl::kNone) out += kShowCursor;
      link_->Write(out);
      writer_.Drain(tty::EndSignal() ? kLastBytesAfterSignalUs : kLastBytesUs);
    }
  } catch (...) {
  }
  if (on_terminal_) {
    tty::SetResetSequence("");  // what it holds went out with the rest
    tty::Restore();
  }
}

}  // namespace

std::string IdleText(int seconds) {
  const bool minutes = seconds % 60 == 0;
  const int n = minutes ? seconds / 60 : seconds;
  return std::to_string(n) + (minutes ? " minute" : " second") + (n == 1 ? "" : "s");
}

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

std::unique_ptr<Host> MakeDoorHost(const DoorSettings& settings, const DropFile& drop,
                                   std::unique_ptr<CallerConnection> link) {
  return std::make_unique<DoorHost>(settings, drop, std::move(link));
}

std::unique_ptr<Host> MakeDoorHost(const DoorSettings& settings, std::string& error) {
  DropFile drop;
  if (settings.drop_file.empty()) {
    error = "DOSHOST=door needs DOSHOST_DROPFILE, the drop file the BBS wrote";
    return nullptr;
  }
  if (!ReadDropFile(settings.drop_file, drop, error)) return nullptr;
  std::unique_ptr<CallerConnection> link =
      CallerConnection::Open(drop, settings.connect_port, error);
  if (!link) return nullptr;
  // The node's own folder, for whatever the program writes: the data files
  // stay where the door was started.
  std::error_code ec;
  std::filesystem::path start = std::filesystem::current_path(ec);
  std::filesystem::path folder =
      std::filesystem::path(settings.nodes_folder) / ("node" + std::to_string(drop.node));
  std::filesystem::create_directories(folder, ec);
  NodeLock lock;
  const NodeLock::Outcome locked = ec ? NodeLock::Outcome::kFailed : lock.Take(folder.string());
  if (locked == NodeLock::Outcome::kBusy) {
    error = "node " + std::to_string(drop.node) + " is in use by another caller (" +
            folder.string() + ")";
    link->Write("\r\nThis node is in use by another caller. Back to the board!\r\n");
    link->Writer().Drain(1000000);
    return nullptr;
  }
  if (locked != NodeLock::Outcome::kTaken || ::chdir(folder.c_str()) != 0) {
    error = "cannot work in the node's folder " + folder.string();
    return nullptr;
  }
  if (DataFolder().empty() || !std::filesystem::is_directory(DataFolder()))
    SetDataFolder(start.string());
  // A terminal device on standard input (a local session, a BBS that gives
  // its door a pseudo-terminal) takes keys as typed only in raw mode.
  const bool on_terminal = drop.link == DropFile::Link::kStdio && settings.connect_port <= 0 &&
                           tty::EnterRawMode(STDIN_FILENO);
  return std::make_unique<DoorHost>(settings, drop, std::move(link), std::move(lock), on_terminal);
}

}  // namespace dos::door
