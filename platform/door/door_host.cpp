#include "platform/door/door_host.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "platform/door/caller_connection.h"
#include "platform/door/drop_file.h"
#include "platform/door/zmodem_send.h"
#include "platform/terminal/ansi_host.h"
#include "platform/terminal/key_delivery.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/tty_control.h"

namespace dos::door {

namespace {

constexpr char kClear[] = "\x1b[0m\x1b[2J\x1b[H";
// A CTerm terminal (SyncTERM) answers the device attributes query with
// "CSI = 67;84;101;114;109".
constexpr char kCtermAnswer[] = "\x1b[=67;84;101;114;109";
// How long the start waits for the terminal's answer before drawing: a BBS
// link is slower than a terminal's own.
constexpr int64_t kAnswerWaitUs = 1500000;
constexpr int kZmodemTimeoutS = 120;

class DoorHost : public AnsiHost {
 public:
  DoorHost(const DoorSettings& settings, const DropFile& drop,
           std::unique_ptr<CallerConnection> link)
      : AnsiHost(link->InFd(), link->Writer(), kAnswerWaitUs),
        settings_(settings),
        drop_(drop),
        link_(std::move(link)) {
    decoder_.SetBbsInput(true, settings.del_is_delete);
    ChoosePath();
  }

  void Start(Machine& m) override;
  void Finish(Machine& m, int exit_code) noexcept override;
  int64_t TimeOfDayUs(const Machine& m) override;
  std::string UserFileName(std::string_view typed) override { return PlainFileName(typed); }
  void DeliverUserFile(std::string_view written) override;

 private:
  int64_t Now(const Machine& m) const override {
    return settings_.virtual_clock ? m.now_us : AnsiHost::Now(m);
  }
  bool VirtualClock() const override { return settings_.virtual_clock; }
  // The next limit of the session.
  int64_t LimitUs() const override { return std::min(session_end_us_, IdleEndUs()); }
  // When the idle limit ends the session, without a key before it.
  int64_t IdleEndUs() const {
    return last_key_us_ + int64_t{settings_.idle_minutes} * 60 * 1000000;
  }
  bool Read(std::string& bytes) override;
  void DeviceAnswered() override;
  void HandleKey(Machine& m, const KeyEvent& ev, int64_t now) override;
  void ChoosePath() override;
  void CheckLimits(Machine& m, int64_t now) override;
  [[noreturn]] void EndSession(const std::string& why);

  DoorSettings settings_;
  DropFile drop_;
  std::unique_ptr<CallerConnection> link_;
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
  path.cursor = CursorControl::kNone;
  path.synchronized_updates = false;
  path.last_cell_scrolls = true;
  UsePath(path, {path.colours, true, settings_.ice_colour});
}

void DoorHost::Start(Machine& m) {
  tty::InstallSignalHandlers(false);
  ::signal(SIGPIPE, SIG_IGN);
  link_->Write(kClear);
  StartSession(m, "");
  const int64_t now = Now(m);
  last_key_us_ = now;
  session_end_us_ = now + int64_t{drop_.minutes_left} * 60 * 1000000;
}

int64_t DoorHost::TimeOfDayUs(const Machine& m) {
  return settings_.virtual_clock ? m.now_us : Host::TimeOfDayUs(m);
}

bool DoorHost::Read(std::string& bytes) {
  const bool open = link_->Read(bytes);
  if (!answered_) answer_ += bytes.substr(0, 64);
  return open;
}

// The first answer tells a CTerm terminal, even when it comes late.
void DoorHost::DeviceAnswered() {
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

void DoorHost::DeliverUserFile(std::string_view written) {
  link_->Write(kClear);
  writer_.Drain(kForever);
  ZmodemSend(*link_, HostPath(written), kZmodemTimeoutS);
  if (link_->HungUp()) throw ProgramExit{tty::ExitCodeFor(SIGHUP)};
  renderer_.Invalidate(true);
  frames_.Invalidate();
}

void DoorHost::Finish(Machine& m, int exit_code) noexcept {
  (void)exit_code;
  try {
    if (!link_->HungUp()) {
      std::string out;
      if (!ended_) ComposeFrame(m, out);
      out += "\x1b[0m";  // no line end: on the last row it would scroll the screen
      // The caller's palette back.
      out += PaletteRestore(renderer_.Path(), {}, renderer_.PaletteTouched());
      link_->Write(out);
      writer_.Drain(kLastBytesUs);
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
  if (ec || ::chdir(folder.c_str()) != 0) {
    error = "cannot work in the node's folder " + folder.string();
    return nullptr;
  }
  if (DataFolder().empty() || !std::filesystem::is_directory(DataFolder()))
    SetDataFolder(start.string());
  return std::make_unique<DoorHost>(settings, drop, std::move(link));
}

}  // namespace dos::door
