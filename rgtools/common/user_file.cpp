#include "rgtools/common/user_file.h"

#include <algorithm>
#include <cstring>

#include "platform/core/runtime.h"

namespace rgtools {

// Bytes read from the disk at a time, rounded down to whole records.
constexpr size_t kReadChunk = 64 * 1024;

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
  std::memcpy(text.text, record + at + 1, static_cast<size_t>(length));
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

std::string UserFileName(std::string_view directory) {
  std::string name(directory);
  name += "\\users.dat";
  return name;
}

bool openUserFile(UserFile& users, std::string_view directory, int recordSize) {
  closeUserFile(users);
  if (users.file.OpenRead(UserFileName(directory)) != 0) return false;
  users.recordSize = recordSize;
  users.size = users.file.Size();
  users.position = 0;
  size_t records = std::max<size_t>(1, kReadChunk / static_cast<size_t>(recordSize));
  users.buffer.resize(records * static_cast<size_t>(recordSize));
  users.bufferStart = users.bufferEnd = 0;
  return true;
}

void restartUserFile(UserFile& users) {
  users.file.Seek(0);
  users.position = 0;
  users.bufferStart = users.bufferEnd = 0;
}

bool atEnd(const UserFile& users) { return users.position >= users.size; }

static void FillBuffer(UserFile& users) {
  size_t left = users.bufferEnd - users.bufferStart;
  if (left > 0 && users.bufferStart > 0)
    std::memmove(users.buffer.data(), users.buffer.data() + users.bufferStart, left);
  users.bufferStart = 0;
  users.bufferEnd = left;
  if (!users.file.IsOpen()) return;
  while (users.bufferEnd < users.buffer.size()) {
    size_t got = users.file.Read(users.buffer.data() + users.bufferEnd,
                                 users.buffer.size() - users.bufferEnd);
    if (got == 0) break;
    users.bufferEnd += got;
  }
}

const uint8_t* readRawRecord(UserFile& users) {
  size_t size = static_cast<size_t>(users.recordSize);
  if (users.bufferEnd - users.bufferStart < size) FillBuffer(users);
  if (users.recordSize <= 0 || users.bufferEnd - users.bufferStart < size)
    dos::RunError(dos::kErrReadPastEnd, "readRecord");
  const uint8_t* record = users.buffer.data() + users.bufferStart;
  users.bufferStart += size;
  users.position += users.recordSize;
  return record;
}

void readRecord(UserFile& users, StatsUserRecord& user) {
  DecodeStatsRecord(readRawRecord(users), user);
}

void readRecord(UserFile& users, ListerUserRecord& user) {
  DecodeListerRecord(readRawRecord(users), user);
}

void closeUserFile(UserFile& users) {
  users.file.Close();
  users.bufferStart = users.bufferEnd = 0;
  users.position = users.size = 0;
}

}  // namespace rgtools
