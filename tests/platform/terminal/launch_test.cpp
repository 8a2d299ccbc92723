// The launcher's choice of host, as a user meets it: the probe program started
// with the environment settings that pick the headless host.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  bool exited = false;  // ended by itself, not by a signal
  int code = -1;
  std::string err;
};

// The probe with the settings `env` (shell assignments) in its own folder.
Outcome RunProbe(const std::string& env, const std::string& script) {
  fs::path dir = fs::temp_directory_path() / ("launch-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script") << script;
  std::string cmd = "cd '" + dir.string() + "' && " + env + " DOSHOST_SCRIPT=\"$(cat script)\" '" +
                    TERMINAL_PROBE_PATH "' > out 2> err < /dev/null";
  int status = std::system(cmd.c_str());
  Outcome o;
  o.exited = WIFEXITED(status);
  o.code = o.exited ? WEXITSTATUS(status) : -1;
  std::ifstream f(dir / "err");
  std::stringstream ss;
  ss << f.rdbuf();
  o.err = ss.str();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return o;
}

Outcome RunHeadlessProbe(const std::string& script) { return RunProbe("DOSHOST=headless", script); }

TEST(Launch, HeadlessRunsTheScript) {
  Outcome o = RunHeadlessProbe("'a' 'q'");
  EXPECT_TRUE(o.exited);
  EXPECT_EQ(o.code, 0) << o.err;
}

// A key script that cannot be read is told about plainly; the program does
// not start and does not crash.
TEST(Launch, UnreadableKeyScriptIsReportedNotACrash) {
  for (const char* script :
       {"Bogus", "\"unterminated", "@99999999999999999999 'q'", "@1000000000001 'q'",
        "@999999999999 +2 'q'", "+-5 'q'", "@1e3 'q'", "@ 'q'"}) {
    Outcome o = RunHeadlessProbe(script);
    EXPECT_TRUE(o.exited) << script;
    EXPECT_EQ(o.code, 1) << script;
    EXPECT_NE(o.err.find("DOSHOST_SCRIPT"), std::string::npos) << o.err;
  }
}

// Settings the launcher cannot take are refused with a line that names them
// and exit code 1, before the program starts: a host that does not exist, a
// number that is not one or lies outside its range, a dump or WAV into a
// folder that is not there. A dump or WAV that cannot be written is told
// about after the run, which then ends with 1.
TEST(Launch, SettingsThatCannotBeTakenAreRefusedByName) {
  struct Case {
    const char* env;
    const char* named;
  } cases[] = {
      {"DOSHOST=junk", "DOSHOST=junk"},
      {"DOSHOST=Headless", "DOSHOST=Headless"},
      {"DOSHOST=headless DOSHOST_SEED=abc", "DOSHOST_SEED=abc"},
      {"DOSHOST=headless DOSHOST_SEED=-1", "DOSHOST_SEED=-1"},
      {"DOSHOST=headless DOSHOST_SEED=86400000000", "DOSHOST_SEED=86400000000"},
      {"DOSHOST=headless DOSHOST_SEED=12x", "DOSHOST_SEED=12x"},
      {"DOSHOST=door DOSHOST_DOOR_PORT=70000", "DOSHOST_DOOR_PORT=70000"},
      {"DOSHOST=door DOSHOST_DOOR_PORT=telnet", "DOSHOST_DOOR_PORT=telnet"},
      {"DOSHOST=door DOSHOST_DOOR_IDLE=0", "DOSHOST_DOOR_IDLE=0"},
      {"DOSHOST=door DOSHOST_DOOR_IDLE=ten", "DOSHOST_DOOR_IDLE=ten"},
      {"DOSHOST=headless DOSHOST_DUMP=no/such/folder/pic", "DOSHOST_DUMP=no/such/folder/pic"},
      {"DOSHOST=headless DOSHOST_WAV=no/such/folder/out.wav", "DOSHOST_WAV=no/such/folder/out.wav"},
      {"DOSHOST=headless DOSHOST_DUMP=/proc/pic", "DOSHOST_DUMP: /proc/pic.txt cannot be written"},
      {"DOSHOST=headless DOSHOST_WAV=/dev/full", "DOSHOST_WAV: /dev/full cannot be written"},
  };
  for (const Case& c : cases) {
    Outcome o = RunProbe(c.env, "'m' 'q'");
    EXPECT_TRUE(o.exited) << c.env;
    EXPECT_EQ(o.code, 1) << c.env << "\n" << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << c.env << "\n" << o.err;
  }
  Outcome fine = RunProbe("DOSHOST=headless DOSHOST_SEED=86399999999 DOSHOST_DUMP=pic", "'m' 'q'");
  EXPECT_EQ(fine.code, 0) << fine.err;
  EXPECT_EQ(fine.err, "");
}

}  // namespace
