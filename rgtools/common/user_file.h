// The reader of Renegade's USERS.DAT: fixed-size records back to back, no
// header, read through the DOS file service's record reader; one record is
// decoded at a time, so memory stays flat whatever the number of users.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/dosfile.h"
#include "rgtools/common/user_records.h"

namespace rgtools {

struct UserFile {
  dos::RecordReader records;
  int recordSize = 0;
};

// The file name: the directory text as given, then "\users.dat". Nothing is
// trimmed, so a trailing backslash gives a doubled one (the file services
// treat it as one separator). An empty directory is the current folder:
// "users.dat".
std::string UsersDatPath(std::string_view directory);

// Opens (or opens again, at record 0) the user file; false when it cannot be
// opened.
bool openUserFile(UserFile& users, std::string_view directory, int recordSize);
// Back to record 0 of the open file.
void restartUserFile(UserFile& users);
bool atEnd(const UserFile& users);
// Reads the next record. A record cut short by the end of the file is
// run-time error 100.
void readRecord(UserFile& users, StatsUserRecord& user);
void readRecord(UserFile& users, ListerUserRecord& user);
void closeUserFile(UserFile& users);

// The raw bytes of the next record (recordSize of them); run-time error 100
// when fewer are left.
const uint8_t* readRawRecord(UserFile& users);

}  // namespace rgtools
