// The two views of a Renegade USERS.DAT record that the tools read: the
// statistics view (1567-byte records) and the lister view (512-byte records).
#pragma once

#include <cstdint>
#include <string_view>

namespace rgtools {

constexpr int kStatsRecordSize = 1567;
constexpr int kListerRecordSize = 512;

// Byte offsets inside a 1567-byte record.
constexpr int kStatsHandleAt = 0;
constexpr int kStatsUploadKbAt = 409;
constexpr int kStatsDownloadKbAt = 413;
constexpr int kStatsPublicPostsAt = 429;

// Byte offsets inside a 512-byte record.
constexpr int kListerHandleAt = 0;
constexpr int kListerLocationAt = 105;
constexpr int kListerPhoneAt = 168;
constexpr int kListerAreaCodeAt = 169;  // three bytes, whatever the phone's length says
constexpr int kListerLastCallAt = 301;
constexpr int kListerNoteAt = 305;
constexpr int kListerSexAt = 393;
constexpr int kListerSecurityAt = 463;

// The records' texts are kept as Renegade keeps them, a length and at most
// 255 characters in the record itself; a decoded record shows them where they
// are, so a view is good until the next record is read from the same file.

struct StatsUserRecord {
  std::string_view handle;
  int32_t uploadKb = 0;
  int32_t downloadKb = 0;
  uint16_t publicPosts = 0;
};

struct ListerUserRecord {
  std::string_view handle;
  std::string_view location;
  std::string_view phone;
  char areaCode[3] = {0, 0, 0};
  int32_t lastCallTime = 0;
  std::string_view note;
  char sex = 0;
  uint8_t securityLevel = 0;
};

// Field decoding from one raw record of the given size.
int32_t RecordInt32(const uint8_t* record, int at);
uint16_t RecordWord(const uint8_t* record, int at);
// A length-prefixed text; it never reaches past the record's end.
std::string_view RecordText(const uint8_t* record, int recordSize, int at);

void DecodeStatsRecord(const uint8_t* record, StatsUserRecord& user);
void DecodeListerRecord(const uint8_t* record, ListerUserRecord& user);

}  // namespace rgtools
