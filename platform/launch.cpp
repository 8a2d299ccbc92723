// Starting a program: the one place that reads the environment, to choose the
// host that presents the machine, and that finds the program's data folder.
//
//   DOSHOST=terminal (default)  the terminal the program runs in; plain lines without one
//   DOSHOST=sdl                 an SDL2 window with sound (the terminal, in a
//                               launcher without the window)
//   DOSHOST=headless            virtual clock and scripted keys:
//     DOSHOST_SCRIPT   the key script (see platform/headless/headless_host.h)
//     DOSHOST_DUMP     path prefix: PREFIX.txt (glyphs and attributes) and
//                      PREFIX.png for the final screen, and the same for
//                      each snapshot (PREFIX-NAME.txt, PREFIX-NAME.png)
//     DOSHOST_WAV      a WAV file of the sound rendered on the virtual clock
//     DOSHOST_SEED     the virtual time of day at the start, in microseconds
//                      after midnight (0 when unset): random choices follow it
//   DOSHOST=door                a BBS door (platform/door/door_host.h), for the
//                               programs that are doors:
//     DOSHOST_DROPFILE    the drop file the BBS wrote (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF)
//     DOSHOST_DOOR_PORT   a local TCP port of the BBS to connect to for the caller (1-65535)
//     DOSHOST_DOOR_IDLE   minutes without a key before the door ends (10), or seconds ("90s")
//     DOSHOST_DOOR_ICE    1: the callers' terminals show bright backgrounds (iCE colour)
//     DOSHOST_DOOR_DEL    delete: DEL is the Delete key (else Backspace)
//     DOSHOST_DOOR_NODES  the folder of the nodes' own folders (nodes)
//     DOSHOST_DOOR_CLOCK  virtual: time jumps while nothing happens (tests)
//   DOSHOST=web                 a web server that gives every reader's browser
//                               a session of its own (platform/web/web_server.h):
//     DOSHOST_WEB_ADDRESS   where it listens (127.0.0.1:8096)
//     DOSHOST_WEB_READERS   sessions at once (32)
//     DOSHOST_WEB_IDLE      minutes without a key before a session ends (10), or seconds ("90s")
//     DOSHOST_WEB_SESSIONS  the folder of the sessions' own folders (web-sessions)
//     DOSHOST_WEB_ORIGIN    page origins allowed besides the server's own, by commas
//     DOSHOST_SEED          a time of day that stands still, for the sessions' choices (tests)
//     DOSHOST_WEB_SNAPS     a folder for pictures a test asks for (tests)
//   DOSHOST=web-session         one reader's session, as the server starts it
//     DOSHOST_WEB_FD        its socket to the server
//     DOSHOST_WEB_DATA      the server's folder, for the data files
//
// A DOSHOST that names no host, a number setting that is no whole number in
// its range, or a dump or WAV into a folder that is not there is refused with
// a line naming the setting and exit code 1, before the program starts; a
// dump or WAV that cannot be written is told about and the exit code is 1.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/core/dosfile.h"
#include "platform/core/end_signals.h"
#include "platform/headless/headless_host.h"
#include "platform/launch_hosts.h"
#include "platform/render/render.h"

namespace dos {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

constexpr int kSettingRefused = 1;  // the exit code of a setting the launcher cannot take
constexpr int64_t kDayUs = int64_t{86400} * 1000000;
constexpr int kMaxIdleMinutes = 24 * 60;

// A whole number setting within [low, high], or `fallback` when unset. A
// setting that is no such number is refused with a line naming it: false.
bool EnvNumber(const char* name, int64_t low, int64_t high, int64_t fallback, int64_t& value) {
  std::string v = Env(name);
  value = fallback;
  if (v.empty()) return true;
  auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (error == std::errc() && end == v.data() + v.size() && value >= low && value <= high)
    return true;
  std::fprintf(stderr, "%s=%s is not a whole number from %lld to %lld.\n", name, v.c_str(),
               static_cast<long long>(low), static_cast<long long>(high));
  return false;
}

// The folder a path prefix writes into exists: else a line naming the setting.
bool FolderExists(const char* setting, const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  struct stat st;
  if (folder.empty() || (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return true;
  std::fprintf(stderr, "%s=%s: there is no folder %s.\n", setting, path.c_str(), folder.c_str());
  return false;
}

// Writes the whole file; false, with a line naming the setting, when it
// cannot be written.
bool WriteWhole(const char* setting, const std::string& path, const std::string& bytes) {
  errno = 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok)
    std::fprintf(stderr, "%s: %s cannot be written: %s.\n", setting, path.c_str(),
                 std::strerror(errno != 0 ? errno : EIO));
  return ok;
}

bool WriteDump(const std::string& prefix, const Machine& m) {
  bool ok = WriteWhole("DOSHOST_DUMP", prefix + ".txt", ScreenText(m) + "\n" + ScreenAttrs(m));
  errno = 0;
  if (!WritePng(prefix + ".png", RenderScreen(m, true))) {
    std::fprintf(stderr, "DOSHOST_DUMP: %s.png cannot be written: %s.\n", prefix.c_str(),
                 std::strerror(errno != 0 ? errno : EIO));
    ok = false;
  }
  return ok;
}

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 255);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& audio, int rate_hz) {
  uint32_t bytes = static_cast<uint32_t>(audio.size() * 2);
  const uint32_t rate = static_cast<uint32_t>(rate_hz);
  std::string out = "RIFF";
  Put32(out, 36 + bytes), out += "WAVEfmt ";
  Put32(out, 16), Put16(out, 1), Put16(out, 2), Put32(out, rate), Put32(out, rate * 4);
  Put16(out, 4), Put16(out, 16), out += "data", Put32(out, bytes);
  for (int16_t s : audio) Put16(out, static_cast<uint16_t>(s));
  return WriteWhole("DOSHOST_WAV", path, out);
}

// The headless run. A setting it cannot take ends it before the program
// starts; a dump or WAV that cannot be written is told about after the run,
// which then ends with kSettingRefused.
int RunHeadless(const std::vector<std::string>& args, const ProgramMain& program) {
  HeadlessHost host;
  const std::string prefix = Env("DOSHOST_DUMP"), wav = Env("DOSHOST_WAV");
  if (!EnvNumber("DOSHOST_SEED", 0, kDayUs - 1, 0, host.time_of_day_start_us) ||
      (!prefix.empty() && !FolderExists("DOSHOST_DUMP", prefix)) ||
      (!wav.empty() && !FolderExists("DOSHOST_WAV", wav)))
    return kSettingRefused;
  try {
    host.AddScript(Env("DOSHOST_SCRIPT"));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "DOSHOST_SCRIPT cannot be read: %s\n", e.what());
    return kSettingRefused;
  }
  InstallEndSignals();
  int code = RunWithHost(host, args, program);
  bool written = true;
  if (!prefix.empty()) {
    written = WriteDump(prefix, *host.final_machine) && written;
    for (const Snapshot& s : host.snapshots)
      written = WriteDump(prefix + "-" + s.name, *s.machine) && written;
  }
  if (!wav.empty() && host.audio_rate_hz > 0)
    written = WriteWav(wav, host.audio, host.audio_rate_hz) && written;
  return written ? code : kSettingRefused;
}

// The program's own executable: the link the system keeps for it, or else its
// name as it was started.
std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return exe;
  exe = std::filesystem::canonical(argv0 ? argv0 : "", error);
  return error ? std::filesystem::path() : exe;
}

// PREFIX/share/NAME for a program in PREFIX/bin, wherever the tree was moved.
std::string ShareFolder(const char* argv0, std::string_view share_name) {
  std::filesystem::path exe = ExecutablePath(argv0);
  if (exe.empty()) return {};
  return (exe.parent_path().parent_path() / "share" / share_name).string();
}

// An idle limit (DOSHOST_DOOR_IDLE, DOSHOST_WEB_IDLE): minutes, or seconds
// with an "s" after them ("90s").
bool IdleSeconds(const char* name, int64_t fallback_s, int64_t& seconds) {
  const std::string v = Env(name);
  if (v.empty() || v.back() != 's') {
    int64_t minutes = 0;
    if (!EnvNumber(name, 1, kMaxIdleMinutes, fallback_s / 60, minutes)) return false;
    seconds = minutes * 60;
    return true;
  }
  const char* last = v.data() + v.size() - 1;
  auto [end, error] = std::from_chars(v.data(), last, seconds);
  if (error == std::errc() && end == last && seconds >= 1 && seconds <= kMaxIdleMinutes * 60)
    return true;
  std::fprintf(stderr, "%s=%s is not a whole number of seconds from 1 to %d.\n", name, v.c_str(),
               kMaxIdleMinutes * 60);
  return false;
}

int RunDoor(const std::vector<std::string>& args, const ProgramMain& program,
            const InteractiveHosts& hosts) {
  if (!hosts.door) {
    std::fprintf(stderr, "This program does not run as a BBS door.\n");
    return 1;
  }
  door::DoorSettings s;
  s.drop_file = Env("DOSHOST_DROPFILE");
  int64_t port = 0, idle = 0;
  if (!EnvNumber("DOSHOST_DOOR_PORT", 1, 65535, 0, port) ||
      !IdleSeconds("DOSHOST_DOOR_IDLE", s.idle_seconds, idle))
    return kSettingRefused;
  s.connect_port = static_cast<int>(port);
  s.idle_seconds = static_cast<int>(idle);
  s.ice_colour = Env("DOSHOST_DOOR_ICE") == "1";
  s.del_is_delete = Env("DOSHOST_DOOR_DEL") == "delete";
  s.virtual_clock = Env("DOSHOST_DOOR_CLOCK") == "virtual";
  if (!Env("DOSHOST_DOOR_NODES").empty()) s.nodes_folder = Env("DOSHOST_DOOR_NODES");
  std::string error;
  std::unique_ptr<Host> host = hosts.door(s, error);
  if (!host) {
    std::fprintf(stderr, "The door cannot start: %s.\n", error.c_str());
    return 1;
  }
  return RunWithHost(*host, args, program);
}

// The web host's settings; false when one was refused.
bool ReadWebSettings(web::WebSettings& s) {
  int64_t readers = 0, idle = 0, fd = 0, seed = 0;
  if (!EnvNumber("DOSHOST_WEB_READERS", 1, 10000, s.readers, readers) ||
      !IdleSeconds("DOSHOST_WEB_IDLE", s.idle_seconds, idle) ||
      !EnvNumber("DOSHOST_WEB_FD", 0, 1 << 20, -1, fd) ||
      !EnvNumber("DOSHOST_SEED", 0, kDayUs - 1, -1, seed))
    return false;
  s.readers = static_cast<int>(readers);
  s.idle_seconds = static_cast<int>(idle);
  s.session_fd = static_cast<int>(fd);
  s.seed_us = seed;
  if (!Env("DOSHOST_WEB_ADDRESS").empty()) s.address = Env("DOSHOST_WEB_ADDRESS");
  if (!Env("DOSHOST_WEB_SESSIONS").empty()) s.sessions_folder = Env("DOSHOST_WEB_SESSIONS");
  s.origins = Env("DOSHOST_WEB_ORIGIN");
  s.data_folder = Env("DOSHOST_WEB_DATA");
  s.snaps_folder = Env("DOSHOST_WEB_SNAPS");
  return true;
}

int RunWeb(const std::string& which, char* argv0, const std::vector<std::string>& args,
           const ProgramMain& program, const InteractiveHosts& hosts) {
  if (!hosts.web_server || !hosts.web_session) {
    std::fprintf(stderr, "This program does not serve itself to browsers.\n");
    return 1;
  }
  web::WebSettings s;
  if (!ReadWebSettings(s)) return kSettingRefused;
  if (which == "web") {
    std::filesystem::path exe = ExecutablePath(argv0);
    if (exe.empty()) {
      std::fprintf(stderr, "The web server cannot find its own program.\n");
      return 1;
    }
    return hosts.web_server(s, exe.string(), args);
  }
  std::string error;
  std::unique_ptr<Host> host = hosts.web_session(s, error);
  if (!host) {
    std::fprintf(stderr, "The session cannot start: %s.\n", error.c_str());
    return 1;
  }
  return RunWithHost(*host, args, program);
}

}  // namespace

int Launch(int argc, char** argv, const ProgramMain& program, std::string_view share_name,
           const InteractiveHosts& hosts) {
  if (!share_name.empty()) SetDataFolder(ShareFolder(argc > 0 ? argv[0] : nullptr, share_name));
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string which = Env("DOSHOST");
  if (which == "headless") return RunHeadless(args, program);
  if (which == "door") return RunDoor(args, program, hosts);
  if (which == "web" || which == "web-session")
    return RunWeb(which, argc > 0 ? argv[0] : nullptr, args, program, hosts);
  if (!which.empty() && which != "terminal" && which != "sdl") {
    std::fprintf(stderr, "DOSHOST=%s is no host: terminal, sdl, headless, door or web.\n",
                 which.c_str());
    return kSettingRefused;
  }
  std::unique_ptr<Host> host = which == "sdl" && hosts.window ? hosts.window() : hosts.terminal();
  return RunWithHost(*host, args, program);
}

}  // namespace dos
