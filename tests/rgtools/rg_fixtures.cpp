#include "tests/rgtools/rg_fixtures.h"

#include <algorithm>
#include <cctype>

#include "platform/headless/headless_host.h"
#include "tests/support/golden.h"
#include "tests/support/screen.h"

namespace rgtest {

std::string ProgramRun::Row(int row) const { return testkit::RowText(*screen, row); }

int ProgramRun::Attr(int column, int row) const { return testkit::AttrAt(*screen, column, row); }

int ProgramRun::Find(std::string_view text) const { return testkit::FindRow(*screen, text); }

ProgramRun RunHeadless(dos::ProgramMain program, const std::vector<std::string>& args,
                       std::string_view script) {
  dos::HeadlessHost host(script);
  ProgramRun run;
  run.code = dos::RunWithHost(host, args, program);
  run.screen = std::move(host.final_machine);
  return run;
}

std::string Expected(const std::string& name) {
  return testkit::ReadFile(std::string(RGTOOLS_EXPECTED_DIR) + "/" + name);
}

std::string ExpectedOrUpdate(const std::string& name, std::string_view actual) {
  return testkit::Golden(std::string(RGTOOLS_EXPECTED_DIR) + "/" + name, actual);
}

void PutText(std::string& record, int at, std::string_view text) {
  // The length byte says the whole text; the bytes stop at the record's end.
  record[at] = static_cast<char>(text.size());
  size_t room = std::min(text.size(), record.size() - static_cast<size_t>(at) - 1);
  record.replace(static_cast<size_t>(at) + 1, room, text.substr(0, room));
}

void PutInt32(std::string& record, int at, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

void PutWord(std::string& record, int at, uint16_t value) {
  record[at] = static_cast<char>(value & 0xFF);
  record[at + 1] = static_cast<char>(value >> 8);
}

// The records' layouts are written out here as numbers, not taken from the
// reader's constants, so that a wrong constant there cannot pass unseen.
std::string StatsRecord(const StatsUser& user) {
  std::string record(1567, '\0');
  PutText(record, 0, user.handle);
  PutInt32(record, 409, user.uploadKb);
  PutInt32(record, 413, user.downloadKb);
  PutWord(record, 429, user.publicPosts);
  return record;
}

std::string StatsFile(const std::vector<StatsUser>& users) {
  std::string bytes;
  for (const StatsUser& u : users) bytes += StatsRecord(u);
  return bytes;
}

std::string ListerRecord(const ListerUser& user) {
  std::string record(512, '\0');
  PutText(record, 0, user.handle);
  PutText(record, 105, user.location);
  PutText(record, 168, user.phone);
  PutInt32(record, 301, user.lastCallTime);
  PutText(record, 305, user.note);
  record[393] = user.sex;
  record[463] = static_cast<char>(user.securityLevel);
  return record;
}

std::string ListerFile(const std::vector<ListerUser>& users) {
  std::string bytes;
  for (const ListerUser& u : users) bytes += ListerRecord(u);
  return bytes;
}

std::vector<ListerUser> NumberedListerUsers(int count) {
  std::vector<ListerUser> users;
  for (int i = 0; i < count; ++i)
    users.push_back({"u" + std::to_string(i), "", "", 0, "", 'M', 10});
  return users;
}

std::string StripPipeCodes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|' && i + 2 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 2]))) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace rgtest
