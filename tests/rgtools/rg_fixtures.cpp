#include "tests/rgtools/rg_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/headless_host.h"
#include "rgtools/common/user_records.h"

namespace rgtest {

std::string ProgramRun::Row(int row) const {
  std::string bytes = dos::RowBytes(*screen, row);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return bytes;
}

int ProgramRun::Attr(int column, int row) const {
  return screen->cells[2 * ((row - 1) * 80 + column - 1) + 1];
}

int ProgramRun::Find(std::string_view text) const {
  for (int row = 1; row <= 25; ++row)
    if (Row(row).rfind(text, 0) == 0) return row;
  return 0;
}

ProgramRun RunHeadless(dos::ProgramMain program, const std::vector<std::string>& args,
                       std::string_view script) {
  dos::HeadlessHost host(script);
  ProgramRun run;
  run.code = dos::RunWithHost(host, args, program);
  run.screen = std::move(host.final_machine);
  return run;
}

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  previous_ = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "rgtools-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& name) { return fs::exists(name); }

std::string Expected(const std::string& name) {
  return ReadFile(std::string(RGTOOLS_EXPECTED_DIR) + "/" + name);
}

std::string ExpectedOrUpdate(const std::string& name, std::string_view actual) {
  const char* update = std::getenv("RGTOOLS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") WriteFile(std::string(RGTOOLS_EXPECTED_DIR) + "/" + name, actual);
  return Expected(name);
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

std::string StatsRecord(const StatsUser& user) {
  std::string record(rgtools::kStatsRecordSize, '\0');
  PutText(record, rgtools::kStatsHandleAt, user.handle);
  PutInt32(record, rgtools::kStatsUploadKbAt, user.uploadKb);
  PutInt32(record, rgtools::kStatsDownloadKbAt, user.downloadKb);
  PutWord(record, rgtools::kStatsPublicPostsAt, user.publicPosts);
  return record;
}

std::string StatsFile(const std::vector<StatsUser>& users) {
  std::string bytes;
  for (const StatsUser& u : users) bytes += StatsRecord(u);
  return bytes;
}

std::string ListerRecord(const ListerUser& user) {
  std::string record(rgtools::kListerRecordSize, '\0');
  PutText(record, rgtools::kListerHandleAt, user.handle);
  PutText(record, rgtools::kListerLocationAt, user.location);
  PutText(record, rgtools::kListerPhoneAt, user.phone);
  PutInt32(record, rgtools::kListerLastCallAt, user.lastCallTime);
  PutText(record, rgtools::kListerNoteAt, user.note);
  record[rgtools::kListerSexAt] = user.sex;
  record[rgtools::kListerSecurityAt] = static_cast<char>(user.securityLevel);
  return record;
}

std::string ListerFile(const std::vector<ListerUser>& users) {
  std::string bytes;
  for (const ListerUser& u : users) bytes += ListerRecord(u);
  return bytes;
}

std::string StripPipeCodes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 2]))) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace rgtest
