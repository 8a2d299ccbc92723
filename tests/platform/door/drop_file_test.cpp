// Drop files as BBS packages write them, and damaged ones: what the door takes
// from each, and the message a damaged one gives.
#include "platform/door/drop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace dos::door {
namespace {

std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string out;
  for (const std::string& l : lines) out += l + end;
  return out;
}

std::vector<std::string> Door32(const std::string& type, const std::string& handle) {
  return {type, handle, "38400", "Mystic BBS 1.12", "17", "Jane Doe", "Jdoe", "30", "42", "1", "3"};
}

std::vector<std::string> DoorSys() {
  std::vector<std::string> l(52, "0");
  l[0] = "COM1:";
  l[3] = "2";
  l[9] = "John Q Public";
  l[17] = "3600";
  l[18] = "60";
  l[19] = "GR";
  return l;
}

std::vector<std::string> Dorinfo() {
  return {"The Glass Labyrinth",
          "Vertigo",
          "Blue",
          "COM1",
          "38400 BAUD,N,8,1",
          "0",
          "AMY",
          "SMITH",
          "Boise, ID",
          "1",
          "50",
          "25",
          "-1"};
}

TEST(DropFile, GoodFilesOfEachFormat) {
  struct Case {
    const char* name;
    std::string text;
    DropFile::Link link;
    int socket;
    bool local;
    const char* caller;
    int node, minutes;
    bool ansi;
  } cases[] = {
      {"DOOR32.SYS", Join(Door32("2", "7")), DropFile::Link::kSocket, 7, false, "Jane Doe", 3, 42,
       true},
      {"door32.sys", Join(Door32("0", "0"), "\n"), DropFile::Link::kStdio, -1, true, "Jane Doe", 3,
       42, true},
      {"DOOR.SYS", Join(DoorSys()), DropFile::Link::kStdio, -1, false, "John Q Public", 2, 60,
       true},
      {"DORINFO4.DEF", Join(Dorinfo()), DropFile::Link::kStdio, -1, false, "AMY SMITH", 4, 25,
       true},
      {"dorinfo1.def", Join(Dorinfo()), DropFile::Link::kStdio, -1, false, "AMY SMITH", 1, 25,
       true},
  };
  for (const Case& c : cases) {
    DropFile d;
    std::string error;
    ASSERT_TRUE(ParseDropFile(c.name, c.text, d, error)) << c.name << ": " << error;
    EXPECT_EQ(d.link, c.link) << c.name;
    EXPECT_EQ(d.socket, c.socket) << c.name;
    EXPECT_EQ(d.local, c.local) << c.name;
    EXPECT_EQ(d.caller, c.caller) << c.name;
    EXPECT_EQ(d.node, c.node) << c.name;
    EXPECT_EQ(d.minutes_left, c.minutes) << c.name;
    EXPECT_EQ(d.ansi, c.ansi) << c.name;
  }
}

TEST(DropFile, WhatTheGraphicsFieldsSay) {
  DropFile d;
  std::string error;
  auto door32 = Door32("0", "0");
  door32[9] = "0";
  ASSERT_TRUE(ParseDropFile("DOOR32.SYS", Join(door32), d, error));
  EXPECT_FALSE(d.ansi);
  auto doorsys = DoorSys();
  doorsys[0] = "COM0:";
  doorsys[19] = "NG";
  ASSERT_TRUE(ParseDropFile("DOOR.SYS", Join(doorsys), d, error));
  EXPECT_FALSE(d.ansi);
  EXPECT_TRUE(d.local);
  auto dorinfo = Dorinfo();
  dorinfo[9] = "0";
  ASSERT_TRUE(ParseDropFile("DORINFO1.DEF", Join(dorinfo), d, error));
  EXPECT_FALSE(d.ansi);
}

// DOOR.SYS gives the caller's time to the second as well; where that figure
// is missing, odd or disagrees with the minutes, the minutes count.
TEST(DropFile, DoorSysSecondsLeftCountWhereTheyAgree) {
  struct Case {
    const char *seconds, *minutes;
    int64_t left_s;
  } cases[] = {{"14", "1", 14},    {"3600", "60", 3600}, {"0", "5", 300},
               {"soon", "5", 300}, {"9000", "2", 120},   {"", "1", 60}};
  for (const Case& c : cases) {
    auto doorsys = DoorSys();
    doorsys[17] = c.seconds;
    doorsys[18] = c.minutes;
    DropFile d;
    std::string error;
    ASSERT_TRUE(ParseDropFile("DOOR.SYS", Join(doorsys), d, error)) << error;
    EXPECT_EQ(TimeLeftUs(d), c.left_s * 1000000) << c.seconds << " " << c.minutes;
  }
  DropFile d;
  std::string error;
  ASSERT_TRUE(ParseDropFile("DOOR32.SYS", Join(Door32("0", "0")), d, error));
  EXPECT_EQ(TimeLeftUs(d), int64_t{42} * 60 * 1000000);
}

TEST(DropFile, DamagedFilesAreRefusedWithAReason) {
  auto door32 = Door32("2", "7");
  auto short_door32 = door32;
  short_door32.resize(8);
  auto letters = door32;
  letters[8] = "lots";
  auto serial = Door32("1", "3");
  auto bad_type = Door32("5", "3");
  auto negative = Door32("2", "-4");
  auto doorsys = DoorSys();
  doorsys.resize(12);
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"DOOR32.SYS", Join(short_door32), "has 8 lines"},
      {"DOOR32.SYS", Join(letters), "line 9 (minutes left)"},
      {"DOOR32.SYS", Join(serial), "serial line"},
      {"DOOR32.SYS", Join(bad_type), "not 0, 1 or 2"},
      {"DOOR32.SYS", Join(negative), "line 2 (handle)"},
      {"DOOR32.SYS", "", "has 0 lines"},
      {"DOOR.SYS", Join(doorsys), "has 12 lines"},
      {"DORINFOX.DEF", Join(Dorinfo()), "is not DOOR32.SYS"},
      {"CHAIN.TXT", "x\r\n", "is not DOOR32.SYS"},
  };
  for (const Case& c : cases) {
    DropFile d;
    std::string error;
    EXPECT_FALSE(ParseDropFile(c.name, c.text, d, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(DropFile, FoundInAnyCaseAndMissingSaysSo) {
  testkit::ScratchDir dir;
  testkit::WriteFile("door32.sys", Join(Door32("0", "0")));
  DropFile d;
  std::string error;
  EXPECT_TRUE(ReadDropFile("DOOR32.SYS", d, error)) << error;
  EXPECT_EQ(d.caller, "Jane Doe");
  EXPECT_FALSE(ReadDropFile("nodes/DOOR.SYS", d, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace dos::door
