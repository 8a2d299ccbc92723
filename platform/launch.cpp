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
//     DOSHOST_DOOR_PORT   a local TCP port of the BBS to connect to for the caller
//     DOSHOST_DOOR_IDLE   minutes without a key before the door ends (10)
//     DOSHOST_DOOR_ICE    1: the callers' terminals show bright backgrounds (iCE colour)
//     DOSHOST_DOOR_DEL    delete: DEL is the Delete key (else Backspace)
//     DOSHOST_DOOR_NODES  the folder of the nodes' own folders (nodes)
//     DOSHOST_DOOR_CLOCK  virtual: time jumps while nothing happens (tests)
//   DOSHOST=web                 a web server that gives every reader's browser
//                               a session of its own (platform/web/web_server.h):
//     DOSHOST_WEB_ADDRESS   where it listens (127.0.0.1:8096)
//     DOSHOST_WEB_READERS   sessions at once (32)
//     DOSHOST_WEB_IDLE      minutes without a key before a session ends (10)
//     DOSHOST_WEB_SESSIONS  the folder of the sessions' own folders (web-sessions)
//     DOSHOST_WEB_ORIGIN    page origins allowed besides the server's own, by commas
//     DOSHOST_SEED          a fixed time of day for the sessions' choices (tests)
//     DOSHOST_WEB_SNAPS     a folder for pictures a test asks for (tests)
//   DOSHOST=web-session         one reader's session, as the server starts it
//     DOSHOST_WEB_FD        its socket to the server
//     DOSHOST_WEB_DATA      the server's folder, for the data files
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/core/dosfile.h"
#include "platform/headless/headless_host.h"
#include "platform/launch_hosts.h"
#include "platform/render/render.h"

namespace dos {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void WriteDump(const std::string& prefix, const Machine& m) {
  if (FILE* f = std::fopen((prefix + ".txt").c_str(), "w")) {
    std::string text = ScreenText(m) + "\n" + ScreenAttrs(m);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  WritePng(prefix + ".png", RenderScreen(m, true));
}

void Put16(FILE* f, uint16_t v) { std::fputc(v & 255, f), std::fputc(v >> 8, f); }
void Put32(FILE* f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v & 0xFFFF));
  Put16(f, static_cast<uint16_t>(v >> 16));
}

void WriteWav(const std::string& path, const std::vector<int16_t>& audio, int rate_hz) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  uint32_t bytes = static_cast<uint32_t>(audio.size() * 2);
  std::fputs("RIFF", f), Put32(f, 36 + bytes), std::fputs("WAVEfmt ", f);
  Put32(f, 16), Put16(f, 1), Put16(f, 2), Put32(f, rate_hz), Put32(f, rate_hz * 4);
  Put16(f, 4), Put16(f, 16), std::fputs("data", f), Put32(f, bytes);
  for (int16_t s : audio) Put16(f, static_cast<uint16_t>(s));
  std::fclose(f);
}

int RunHeadless(const std::vector<std::string>& args, const ProgramMain& program) {
  HeadlessHost host;
  host.time_of_day_start_us = std::strtoll(Env("DOSHOST_SEED").c_str(), nullptr, 10);
  try {
    host.AddScript(Env("DOSHOST_SCRIPT"));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "DOSHOST_SCRIPT cannot be read: %s\n", e.what());
    return 1;
  }
  int code = RunWithHost(host, args, program);
  std::string prefix = Env("DOSHOST_DUMP");
  if (!prefix.empty()) {
    WriteDump(prefix, *host.final_machine);
    for (const Snapshot& s : host.snapshots) WriteDump(prefix + "-" + s.name, *s.machine);
  }
  std::string wav = Env("DOSHOST_WAV");
  if (!wav.empty() && host.audio_rate_hz > 0) WriteWav(wav, host.audio, host.audio_rate_hz);
  return code;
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

int EnvNumber(const char* name, int fallback) {
  std::string v = Env(name);
  return v.empty() ? fallback : static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

int RunDoor(const std::vector<std::string>& args, const ProgramMain& program,
            const InteractiveHosts& hosts) {
  if (!hosts.door) {
    std::fprintf(stderr, "This program does not run as a BBS door.\n");
    return 1;
  }
  door::DoorSettings s;
  s.drop_file = Env("DOSHOST_DROPFILE");
  s.connect_port = EnvNumber("DOSHOST_DOOR_PORT", 0);
  s.idle_minutes = std::max(1, EnvNumber("DOSHOST_DOOR_IDLE", s.idle_minutes));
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

web::WebSettings ReadWebSettings() {
  web::WebSettings s;
  if (!Env("DOSHOST_WEB_ADDRESS").empty()) s.address = Env("DOSHOST_WEB_ADDRESS");
  s.readers = std::max(1, EnvNumber("DOSHOST_WEB_READERS", s.readers));
  s.idle_minutes = std::max(1, EnvNumber("DOSHOST_WEB_IDLE", s.idle_minutes));
  if (!Env("DOSHOST_WEB_SESSIONS").empty()) s.sessions_folder = Env("DOSHOST_WEB_SESSIONS");
  s.origins = Env("DOSHOST_WEB_ORIGIN");
  s.session_fd = EnvNumber("DOSHOST_WEB_FD", -1);
  s.data_folder = Env("DOSHOST_WEB_DATA");
  s.snaps_folder = Env("DOSHOST_WEB_SNAPS");
  if (!Env("DOSHOST_SEED").empty())
    s.seed_us = std::strtoll(Env("DOSHOST_SEED").c_str(), nullptr, 10);
  return s;
}

int RunWeb(const std::string& which, char* argv0, const std::vector<std::string>& args,
           const ProgramMain& program, const InteractiveHosts& hosts) {
  if (!hosts.web_server || !hosts.web_session) {
    std::fprintf(stderr, "This program does not serve itself to browsers.\n");
    return 1;
  }
  web::WebSettings s = ReadWebSettings();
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
  std::unique_ptr<Host> host = which == "sdl" && hosts.window ? hosts.window() : hosts.terminal();
  return RunWithHost(*host, args, program);
}

}  // namespace dos
