// The user-file reader on any bytes, in both record sizes: every whole
// record is read and decoded as the bytes at its offsets say, a piece left
// over is run-time error 100, and no text reaches past its record.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "rgtools/common/user_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzzing::Check;

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

// The text at `at` of a record as its length byte says, cut at the record's end.
void CheckText(std::string_view text, const uint8_t* record, size_t size, size_t at) {
  size_t length = std::min<size_t>(record[at], size - at - 1);
  Check(text.size() == length, "a text's length is its length byte, within the record");
  Check(std::memcmp(text.data(), record + at + 1, length) == 0, "a text's bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::PutFile("users.dat", data, size);
  for (size_t record_size : {size_t{1567}, size_t{512}}) {
    size_t records = 0;
    int code = fuzzing::RunProgram([&] {
      rgtools::UserFile users;
      Check(rgtools::openUserFile(users, fuzzing::Folder(), static_cast<int>(record_size)),
            "the file opens");
      while (!rgtools::atEnd(users)) {
        const uint8_t* raw = data + records * record_size;
        if (record_size == 1567) {
          rgtools::StatsUserRecord user;
          rgtools::readRecord(users, user);
          CheckText(user.handle, raw, record_size, 0);
          Check(user.uploadKb == Int32At(raw + 409), "uploadKb at 409");
          Check(user.downloadKb == Int32At(raw + 413), "downloadKb at 413");
          Check(user.publicPosts == (raw[429] | raw[430] << 8), "publicPosts at 429");
        } else {
          rgtools::ListerUserRecord user;
          rgtools::readRecord(users, user);
          CheckText(user.handle, raw, record_size, 0);
          CheckText(user.location, raw, record_size, 105);
          CheckText(user.note, raw, record_size, 305);
          Check(std::memcmp(user.areaCode, raw + 169, 3) == 0, "the area code at 169");
          Check(user.lastCallTime == Int32At(raw + 301), "lastCallTime at 301");
          Check(user.securityLevel == raw[463], "securityLevel at 463");
        }
        ++records;
      }
    });
    Check(records == size / record_size, "every whole record is read");
    Check((code == 100) == (size % record_size != 0), "a piece left over is error 100");
    Check(code == 0 || code == 100, "no other end");
  }
  return 0;
}
