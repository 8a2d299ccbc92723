#include "tests/nodequest/nq_fixtures.h"

#include <gtest/gtest.h>

#include "nodequest/nodequest_main.h"
#include "nodequest/toolkit/session.h"
#include "platform/core/runtime.h"

namespace nqtest {

namespace {

Run Collect(dos::HeadlessHost& host, int code) {
  Run run;
  run.code = code;
  run.screen = std::move(host.final_machine);
  run.tones = host.tones;
  run.snapshots = std::move(host.snapshots);
  return run;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\" "; }

// Typing that fills a field moves on by itself; otherwise Enter moves on.
std::string FieldKeys(const std::string& text, size_t typed_before, size_t length) {
  std::string keys = text.empty() ? "" : Quoted(text);
  if (typed_before + text.size() < length) keys += "Enter ";
  return keys;
}

}  // namespace

const dos::Machine& Run::Snap(std::string_view name) const {
  for (const dos::Snapshot& s : snapshots)
    if (s.name == name) return *s.machine;
  ADD_FAILURE() << "no snapshot " << name;
  return *screen;
}

std::vector<std::pair<int, int>> Run::Beeps() const {
  std::vector<std::pair<int, int>> out;
  for (const auto& t : tones) out.emplace_back(t.frequency_hz, t.duration_ms);
  return out;
}

Run RunNodeQuest(std::string_view script) {
  dos::HeadlessHost host(script);
  int code = dos::RunWithHost(host, {}, nodequest::NodeQuestMain);
  return Collect(host, code);
}

Run RunToolkit(std::string_view script, const std::function<void()>& body) {
  dos::HeadlessHost host(script);
  int code = dos::RunWithHost(host, {}, [&](const std::vector<std::string>&) {
    toolkit::Start_Toolkit();
    body();
  });
  return Collect(host, code);
}

std::string FormKeys(const Answers& a) {
  std::string keys;
  keys += FieldKeys(a.bbs_name, 0, 56);
  keys += FieldKeys(a.sysop_name, 0, 56);
  keys += FieldKeys(a.birth_date, 0, 56);
  keys += FieldKeys(a.bbs_phone, 2, 14);
  keys += FieldKeys(a.voice_phone, 2, 14);
  keys += FieldKeys(a.street, 0, 56);
  keys += FieldKeys(a.city, 0, 56);
  keys += FieldKeys(a.state, 0, 2);
  keys += FieldKeys(a.zip, 0, 56);
  keys += Quoted(a.referred_by) + "F10 ";
  return keys;
}

std::string PickKeys(int n) {
  std::string keys;
  for (int i = 1; i < n; ++i) keys += "Down ";
  return keys + "Enter ";
}

std::string RunScript(const Answers& a, int modem, int mailer, const std::string& tosser) {
  std::string script = kAfterNotice + FormKeys(a) + PickKeys(modem) + PickKeys(mailer);
  if (!tosser.empty()) script += Quoted(tosser);
  return script + "Enter Enter Enter";
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line without CR LF";
      end = bytes.size();
    }
    std::string line = bytes.substr(at, end - at);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "a lone LF in: " << line;
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

}  // namespace nqtest
