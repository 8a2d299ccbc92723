// Test fixtures for nodequest: whole runs and toolkit screens on the headless
// host, key scripts that fill in the form, and the letter's lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/machine.h"
#include "platform/headless/headless_host.h"

namespace nqtest {

// What a run on the headless host leaves: exit code, final screen, the
// speaker's tones and the snapshots of the script.
struct Run {
  int code = -1;
  std::unique_ptr<dos::Machine> screen;
  std::vector<dos::HeadlessHost::ToneHeard> tones;
  std::vector<dos::Snapshot> snapshots;

  const dos::Machine& Snap(std::string_view name) const;  // fails the test when missing
  // (frequency, duration) of each tone, in order.
  std::vector<std::pair<int, int>> Beeps() const;
};

// The whole program with the key script.
Run RunNodeQuest(std::string_view script);
// A piece of toolkit code as a program of its own (the toolkit started first).
Run RunToolkit(std::string_view script, const std::function<void()>& body);

// The beeps as (frequency, duration).
constexpr std::pair<int, int> kShortBeep{500, 50};
constexpr std::pair<int, int> kLongBeep{750, 150};

// Keys from the end of the usage notice on (no Intro.txt in the folder).
constexpr const char* kAfterNotice = "@5000 ";
// Esc, then " NeverMind " in the quit confirmation.
constexpr const char* kNeverMind = "Esc +100 Right Enter +100 ";

// The form's answers, as typed; the phones after their "1-".
struct Answers {
  std::string bbs_name = "The Hub";
  std::string sysop_name = "Jane Doe";
  std::string birth_date = "1970-05-17";
  std::string bbs_phone = "555-555-0100";
  std::string voice_phone = "555-555-0199";
  std::string street = "12 Elm Street";
  std::string city = "Springfield";
  std::string state = "IL";
  std::string zip = "62701";
  std::string referred_by = "Dr. Static";
};

// Keys that fill in the ten fields and end the form with F10.
std::string FormKeys(const Answers& a);
// Keys that choose entry n (1-based) of a pick list.
std::string PickKeys(int n);
// A whole run: the form, modem n, mailer m, the tosser, the mailer's name
// kept, " Yes ".
std::string RunScript(const Answers& a, int modem, int mailer, const std::string& tosser = "");

// The lines of a text file written with CR LF; fails the test on a lone LF.
std::vector<std::string> Lines(const std::string& bytes);

}  // namespace nqtest
