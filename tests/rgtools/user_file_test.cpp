// The USERS.DAT reader: record boundaries, field decoding, and the file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "rgtools/common/user_file.h"
#include "tests/rgtools/rg_fixtures.h"

namespace {

using rgtools::ListerUserRecord;
using rgtools::StatsUserRecord;
using testkit::ScratchDir;

// Reads every record of ./USERS.DAT as a whole program; the handles read,
// and the run's exit code tells how it ended. `after_first` runs after the
// first record.
int ReadAllStats(dos::HeadlessHost& host, std::vector<std::string>& handles,
                 const std::function<void()>& after_first = {}) {
  return dos::RunWithHost(host, {}, [&](const std::vector<std::string>&) {
    rgtools::UserFile users;
    ASSERT_TRUE(rgtools::openUserFile(users, ".", rgtools::kStatsRecordSize));
    StatsUserRecord user;
    while (!rgtools::atEnd(users)) {
      rgtools::readRecord(users, user);
      handles.emplace_back(user.handle.view());
      if (handles.size() == 1 && after_first) after_first();
    }
  });
}

TEST(UserFileReader, EmptyFileIsAtEndAtOnce) {
  ScratchDir dir;
  testkit::WriteFile("USERS.DAT", "");
  rgtools::UserFile users;
  ASSERT_TRUE(rgtools::openUserFile(users, ".", rgtools::kStatsRecordSize));
  EXPECT_TRUE(rgtools::atEnd(users));
}

TEST(UserFileReader, OneRecordThenAtEnd) {
  ScratchDir dir;
  testkit::WriteFile("users.dat", rgtest::StatsFile({{"Solo", 1, 2, 3}}));
  rgtools::UserFile users;
  ASSERT_TRUE(rgtools::openUserFile(users, ".", rgtools::kStatsRecordSize));
  ASSERT_FALSE(rgtools::atEnd(users));
  StatsUserRecord user;
  rgtools::readRecord(users, user);
  EXPECT_EQ(user.handle.view(), "Solo");
  EXPECT_TRUE(rgtools::atEnd(users));
}

TEST(UserFileReader, ShortLastRecordIsRunTimeError100) {
  ScratchDir dir;
  std::string bytes = rgtest::StatsFile({{"A"}, {"B"}, {"C"}}) + std::string(100, 'x');
  testkit::WriteFile("USERS.DAT", bytes);
  dos::HeadlessHost host;
  std::vector<std::string> handles;
  EXPECT_EQ(ReadAllStats(host, handles), 100);
  EXPECT_EQ(handles, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_NE(dos::ScreenText(*host.final_machine).find("Runtime error 100 at "), std::string::npos);
}

TEST(UserFileReader, ReadingAnEmptyFileIsRunTimeError100) {
  ScratchDir dir;
  testkit::WriteFile("USERS.DAT", "");
  dos::HeadlessHost host;
  int code = dos::RunWithHost(host, {}, [](const std::vector<std::string>&) {
    rgtools::UserFile users;
    rgtools::openUserFile(users, ".", rgtools::kListerRecordSize);
    ListerUserRecord user;
    rgtools::readRecord(users, user);
  });
  EXPECT_EQ(code, 100);
}

// More than the few megabytes the reader maps at a time, with records
// crossing the ends of its windows.
TEST(UserFileReader, ManyRecordsAcrossReadWindows) {
  ScratchDir dir;
  std::vector<rgtest::StatsUser> many;
  for (int i = 0; i < 12000; ++i)
    many.push_back({std::string("U").append(std::to_string(i)), i, -i, uint16_t(i)});
  testkit::WriteFile("USERS.DAT", rgtest::StatsFile(many));
  rgtools::UserFile users;
  ASSERT_TRUE(rgtools::openUserFile(users, ".", rgtools::kStatsRecordSize));
  StatsUserRecord user;
  int n = 0;
  while (!rgtools::atEnd(users)) {
    rgtools::readRecord(users, user);
    ASSERT_EQ(user.handle.view(), std::string("U").append(std::to_string(n)));
    ASSERT_EQ(user.downloadKb, -n);
    ++n;
  }
  EXPECT_EQ(n, 12000);
  // Starting again gives record 0.
  rgtools::restartUserFile(users);
  rgtools::readRecord(users, user);
  EXPECT_EQ(user.handle.view(), "U0");
  ASSERT_TRUE(rgtools::openUserFile(users, ".", rgtools::kStatsRecordSize));
  rgtools::readRecord(users, user);
  EXPECT_EQ(user.handle.view(), "U0");
}

// A BBS rewriting its user file while the tool reads it: the file shrinks
// under the reader, which then finds a short record where the file now ends.
TEST(UserFileReader, AFileThatShrinksGivesAShortRecordNotACrash) {
  ScratchDir dir;
  std::vector<rgtest::StatsUser> many;
  for (int i = 0; i < 3000; ++i) many.push_back({"U" + std::to_string(i)});
  testkit::WriteFile("USERS.DAT", rgtest::StatsFile(many));
  dos::HeadlessHost host;
  std::vector<std::string> handles;
  int code = ReadAllStats(host, handles,
                          [] { std::filesystem::resize_file("USERS.DAT", 2500 * 1567 + 700); });
  EXPECT_EQ(code, 100);
  EXPECT_EQ(handles.size(), 2500u) << "every whole record before the new end";
  EXPECT_EQ(handles.back(), "U2499");
}

TEST(UserFileReader, MissingFileFailsToOpen) {
  ScratchDir dir;
  rgtools::UserFile users;
  EXPECT_FALSE(rgtools::openUserFile(users, ".", rgtools::kStatsRecordSize));
  EXPECT_FALSE(rgtools::openUserFile(users, "nowhere", rgtools::kListerRecordSize));
}

TEST(UsersDatPath, DirectoryTextIsKeptAsGiven) {
  EXPECT_EQ(rgtools::UsersDatPath("C:\\RG\\DATA"), "C:\\RG\\DATA\\users.dat");
  EXPECT_EQ(rgtools::UsersDatPath("C:\\RG\\DATA\\"), "C:\\RG\\DATA\\\\users.dat");
  EXPECT_EQ(rgtools::UsersDatPath(""), "users.dat") << "the current folder, not the root";
}

// The file is found under any case of its name and of the directory's, with
// DOS separators, a trailing backslash, or a Linux path.
TEST(UsersDatPath, DirectoryFormsReachTheFile) {
  ScratchDir dir;
  std::filesystem::create_directories("Bbs/DATA");
  testkit::WriteFile("Bbs/DATA/USERS.DAT", rgtest::StatsFile({{"Found"}}));
  for (const std::string& directory :
       std::vector<std::string>{"bbs\\data", "BBS\\DATA\\", "bbs/data/", dir.path() + "/Bbs/DATA",
                                dir.path() + "/bbs/data\\"}) {
    SCOPED_TRACE(directory);
    rgtools::UserFile users;
    ASSERT_TRUE(rgtools::openUserFile(users, directory, rgtools::kStatsRecordSize));
    StatsUserRecord user;
    rgtools::readRecord(users, user);
    EXPECT_EQ(user.handle.view(), "Found");
  }
}

TEST(StatsRecordDecoding, LittleEndianSignedAndUnsignedFields) {
  std::string record = rgtest::StatsRecord({"Counter", -5, 2000000000, 65535});
  StatsUserRecord user;
  rgtools::DecodeStatsRecord(reinterpret_cast<const uint8_t*>(record.data()), user);
  EXPECT_EQ(user.handle.view(), "Counter");
  EXPECT_EQ(user.uploadKb, -5);
  EXPECT_EQ(user.downloadKb, 2000000000);
  EXPECT_EQ(user.publicPosts, 65535);
  record.replace(409, 4, std::string("\0\0\0\x80", 4));  // the upload field
  rgtools::DecodeStatsRecord(reinterpret_cast<const uint8_t*>(record.data()), user);
  EXPECT_EQ(user.uploadKb, INT32_MIN);
}

TEST(ListerRecordDecoding, AllFieldsAtTheirOffsets) {
  rgtest::ListerUser in{"Night Owl", "Boise, ID", "208-555-0199", 820454400, "up late", 'F', 42};
  std::string record = rgtest::ListerRecord(in);
  ListerUserRecord user;
  rgtools::DecodeListerRecord(reinterpret_cast<const uint8_t*>(record.data()), user);
  EXPECT_EQ(user.handle.view(), "Night Owl");
  EXPECT_EQ(user.location.view(), "Boise, ID");
  EXPECT_EQ(user.phone.view(), "208-555-0199");
  EXPECT_EQ(std::string(user.areaCode, 3), "208");
  EXPECT_EQ(user.lastCallTime, 820454400);
  EXPECT_EQ(user.note.view(), "up late");
  EXPECT_EQ(user.sex, 'F');
  EXPECT_EQ(user.securityLevel, 42);
}

TEST(ListerRecordDecoding, LengthBytesZeroAndPastTheRecord) {
  std::string record = rgtest::ListerRecord({"", "", "", 0, "", 'M', 5});
  // A phone with length byte 0 still yields its three area-code bytes.
  record.replace(169, 3, "902");
  // The note's length byte (at 305) says 250, but only 206 bytes remain in the record.
  rgtest::PutText(record, 305, std::string(250, 'n'));
  ASSERT_EQ(record.size(), 512u);
  ListerUserRecord user;
  rgtools::DecodeListerRecord(reinterpret_cast<const uint8_t*>(record.data()), user);
  EXPECT_EQ(user.handle.view(), "");
  EXPECT_EQ(user.phone.view(), "");
  EXPECT_EQ(std::string(user.areaCode, 3), "902");
  EXPECT_EQ(user.note.view().size(), 206u);
}

TEST(RecordText, NeverPastTheRecordEnd) {
  struct Case {
    int recordSize, at, lengthByte;
    size_t expected;
  } cases[] = {{10, 0, 0, 0}, {10, 0, 9, 9}, {10, 0, 10, 9}, {10, 5, 255, 4}, {10, 9, 3, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> record(c.recordSize, 'a');
    record[c.at] = static_cast<uint8_t>(c.lengthByte);
    rgtools::ShortString text;
    rgtools::RecordText(record.data(), c.recordSize, c.at, text);
    EXPECT_EQ(text.view().size(), c.expected) << c.recordSize << " " << c.at << " " << c.lengthByte;
  }
}

}  // namespace
