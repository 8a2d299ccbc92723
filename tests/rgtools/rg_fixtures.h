// Test fixtures for the Renegade tools: whole runs, golden files and builders
// for USERS.DAT records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/machine.h"
#include "platform/core/runtime.h"
#include "tests/support/scratch_dir.h"

namespace rgtest {

// What a whole run of a program on the headless host leaves: its exit code
// and the screen.
struct ProgramRun {
  int code = -1;
  std::unique_ptr<dos::Machine> screen;

  std::string Row(int row) const;  // row 1..25, trailing blanks cut
  int Attr(int column, int row) const;
  int Find(std::string_view text) const;  // row of the first line starting with text, or 0
};

ProgramRun RunHeadless(dos::ProgramMain program, const std::vector<std::string>& args,
                       std::string_view script = {});

// The golden file tests/rgtools/expected/<name>.
std::string Expected(const std::string& name);
// The golden file, written from `actual` first with UPDATE_GOLDEN=1
// (tests/support/golden.h).
std::string ExpectedOrUpdate(const std::string& name, std::string_view actual);

// Record builders: fields put at their offsets, the rest zero.
void PutText(std::string& record, int at, std::string_view text);
void PutInt32(std::string& record, int at, int32_t value);
void PutWord(std::string& record, int at, uint16_t value);

struct StatsUser {
  std::string handle;
  int32_t uploadKb = 0;
  int32_t downloadKb = 0;
  uint16_t publicPosts = 0;
};
std::string StatsRecord(const StatsUser& user);
std::string StatsFile(const std::vector<StatsUser>& users);

struct ListerUser {
  std::string handle;
  std::string location;
  std::string phone;  // the area code is its first three characters
  int32_t lastCallTime = 0;
  std::string note;
  char sex = 'M';
  uint8_t securityLevel = 10;
};
std::string ListerRecord(const ListerUser& user);
std::string ListerFile(const std::vector<ListerUser>& users);
// Users named "u0", "u1", ...: male, level 10, the other fields empty or 0.
std::vector<ListerUser> NumberedListerUsers(int count);

// Removes every pipe colour code "|" digit digit.
std::string StripPipeCodes(std::string_view text);

}  // namespace rgtest
