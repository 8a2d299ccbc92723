#include "rgtools/common/user_file.h"

#include <cstring>

#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "rgtools/common/short_copy.h"

namespace rgtools {

int32_t RecordInt32(const uint8_t* record, int at) {
  const uint8_t* p = record + at;
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int32_t>(v);
}

uint16_t RecordWord(const uint8_t* record, int at) {
  return static_cast<uint16_t>(record[at] | record[at + 1] << 8);
}

void ShortString::assign(std::string_view s) {
  length = static_cast<uint8_t>(s.size() < sizeof text ? s.size() : sizeof text);
  std::memcpy(text, s.data(), length);
}

void RecordText(const uint8_t* record, int recordSize, int at, ShortString& text) {
  int length = record[at];
  int room = recordSize - at - 1;
  if (length > room) length = room;
  text.length = static_cast<uint8_t>(length);
  CopyShort(text.text, record + at + 1, static_cast<size_t>(length));
}

void DecodeStatsRecord(const uint8_t* record, StatsUserRecord& user) {
  RecordText(record, kStatsRecordSize, kStatsHandleAt, user.handle);
  user.uploadKb = RecordInt32(record, kStatsUploadKbAt);
  user.downloadKb = RecordInt32(record, kStatsDownloadKbAt);
  user.publicPosts = RecordWord(record, kStatsPublicPostsAt);
}

void DecodeListerRecord(const uint8_t* record, ListerUserRecord& user) {
  RecordText(record, kListerRecordSize, kListerHandleAt, user.handle);
  RecordText(record, kListerRecordSize, kListerLocationAt, user.location);
  RecordText(record, kListerRecordSize, kListerPhoneAt, user.phone);
  std::memcpy(user.areaCode, record + kListerAreaCodeAt, 3);
  user.lastCallTime = RecordInt32(record, kListerLastCallAt);
  RecordText(record, kListerRecordSize, kListerNoteAt, user.note);
  user.sex = static_cast<char>(record[kListerSexAt]);
  user.securityLevel = record[kListerSecurityAt];
}

std::string UsersDatPath(std::string_view directory) {
  if (directory.empty()) return "users.dat";  // the current folder, not the root
  std::string name(directory);
  name += "\\users.dat";
  return name;
}

bool openUserFile(UserFile& users, std::string_view directory, int recordSize) {
  closeUserFile(users);
  if (users.records.Open(UsersDatPath(directory), static_cast<size_t>(recordSize)) != 0)
    return false;
  users.recordSize = recordSize;
  return true;
}

void restartUserFile(UserFile& users) { users.records.Rewind(); }

bool atEnd(const UserFile& users) { return users.records.AtEnd(); }

const uint8_t* readRawRecord(UserFile& users) {
  const uint8_t* record = users.records.Next();
  if (!record) dos::RunError(dos::kErrReadPastEnd, "readRecord");
  return record;
}

void readRecord(UserFile& users, StatsUserRecord& user) {
  DecodeStatsRecord(readRawRecord(users), user);
}

void readRecord(UserFile& users, ListerUserRecord& user) {
  DecodeListerRecord(readRawRecord(users), user);
}

void closeUserFile(UserFile& users) {
  users.records.Close();
  users.recordSize = 0;
}

}  // namespace rgtools
