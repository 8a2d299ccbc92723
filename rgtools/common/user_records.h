// The two views of a Renegade USERS.DAT record that the tools read: the
// statistics view (1567-byte records) and the lister view (512-byte records).
#pragma once

#include <cstdint>
#include <string>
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

// A text of a record as Renegade keeps it: a length and at most 255
// characters, held in the record itself.
struct ShortString {
  uint8_t length = 0;
  char text[255];

  std::string_view view() const { return {text, length}; }
  void assign(std::string_view s);  // cut at 255 characters
};

struct StatsUserRecord {
  ShortString handle;
  int32_t uploadKb = 0;
  int32_t downloadKb = 0;
  uint16_t publicPosts = 0;
};

struct ListerUserRecord {
  ShortString handle;
  ShortString location;
  ShortString phone;
  char areaCode[3] = {0, 0, 0};
  int32_t lastCallTime = 0;
  ShortString note;
  char sex = 0;
  uint8_t securityLevel = 0;
};

// Field decoding from one raw record of the given size.
int32_t RecordInt32(const uint8_t* record, int at);
uint16_t RecordWord(const uint8_t* record, int at);
// A length-prefixed text; it never reaches past the record's end.
void RecordText(const uint8_t* record, int recordSize, int at, ShortString& text);

void DecodeStatsRecord(const uint8_t* record, StatsUserRecord& user);
void DecodeListerRecord(const uint8_t* record, ListerUserRecord& user);

}  // namespace rgtools
