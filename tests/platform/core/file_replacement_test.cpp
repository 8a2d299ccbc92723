// Files written as new versions: the old file keeps its place until the new
// one is complete, through links and with its permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/dosfile.h"
#include "tests/support/scratch_dir.h"

namespace dos {
namespace {

namespace fs = std::filesystem;
using testkit::ReadFile;
using testkit::WriteFile;

// Every name in the folder and below, links included, sorted.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator("."))
    names.push_back(e.path().lexically_relative(".").string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Mode(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(FileReplacement, TheNewVersionTakesTheOldOnesPlaceAtClose) {
  testkit::ScratchDir dir;
  WriteFile("List.Ans", "yesterday");
  ::chmod("List.Ans", 0640);
  TextWriter text;
  ASSERT_EQ(text.Create("LIST.ANS"), 0);
  text.WriteLine("today");
  EXPECT_EQ(ReadFile("List.Ans"), "yesterday") << "written beside the old file";
  EXPECT_EQ(text.Close(), 0);
  EXPECT_EQ(ReadFile("List.Ans"), "today\r\n");
  EXPECT_EQ(Mode("List.Ans"), 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"List.Ans"});

  BinaryFile binary;
  ASSERT_EQ(binary.Create("plasma.img"), 0);
  EXPECT_TRUE(binary.Write("abc", 3));
  EXPECT_TRUE(binary.Seek(1));
  char back[2];
  EXPECT_EQ(binary.Read(back, 2), 2u);  // read back before the close
  EXPECT_EQ(std::string(back, 2), "bc");
  EXPECT_EQ(binary.Close(), 0);
  EXPECT_EQ(ReadFile("plasma.img"), "abc");
}

TEST(FileReplacement, AWriterNotClosedLeavesTheOldFileAndNoTrace) {
  testkit::ScratchDir dir;
  WriteFile("bull.asc", "yesterday");
  {
    TextWriter text;
    ASSERT_EQ(text.Create("bull.asc"), 0);
    text.WriteLine(std::string(100000, 'x'));
  }
  {
    BinaryFile binary;
    ASSERT_EQ(binary.Create("BULL.ASC"), 0);
    EXPECT_TRUE(binary.Write("half", 4));
  }
  {
    TextWriter unused;
    EXPECT_EQ(unused.Close(), 0);  // nothing created, nothing to put in place
  }
  EXPECT_EQ(ReadFile("bull.asc"), "yesterday");
  EXPECT_EQ(Names(), std::vector<std::string>{"bull.asc"});
}

TEST(FileReplacement, ALinkStaysAndTheFileItPointsToIsReplaced) {
  testkit::ScratchDir dir;
  fs::create_directories("misc/real");
  WriteFile("misc/real/BULL5.ASC", "yesterday");
  ::chmod("misc/real/BULL5.ASC", 0604);
  fs::create_symlink("real/BULL5.ASC", "misc/middle");  // relative to the link's folder
  fs::create_symlink("misc/middle", "bull5.asc");       // a chain of two
  fs::create_symlink("misc/real/new.ans", "new.ans");   // a link to a file still to be made

  TextWriter text;
  ASSERT_EQ(text.Create("BULL5.ASC"), 0);
  text.WriteLine("today");
  ASSERT_EQ(text.Close(), 0);
  ASSERT_EQ(text.Create("new.ans"), 0);
  text.WriteLine("first");
  ASSERT_EQ(text.Close(), 0);

  EXPECT_TRUE(fs::is_symlink("bull5.asc"));
  EXPECT_TRUE(fs::is_symlink("misc/middle"));
  EXPECT_TRUE(fs::is_symlink("new.ans"));
  EXPECT_EQ(ReadFile("misc/real/BULL5.ASC"), "today\r\n");
  EXPECT_EQ(Mode("misc/real/BULL5.ASC"), 0604u);
  EXPECT_EQ(ReadFile("misc/real/new.ans"), "first\r\n");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"bull5.asc", "misc", "misc/middle", "misc/real",
                                      "misc/real/BULL5.ASC", "misc/real/new.ans", "new.ans"}));
}

// A bulletin hard-linked into the board's display folder: both names see the
// new version, and they stay one file.
TEST(FileReplacement, AFileWithTwoNamesGetsTheNewVersionUnderBoth) {
  testkit::ScratchDir dir;
  fs::create_directory("display");
  WriteFile("bull.asc", "yesterday");
  fs::create_hard_link("bull.asc", "display/BULL.ASC");
  TextWriter text;
  ASSERT_EQ(text.Create("bull.asc"), 0);
  text.WriteLine("today");
  EXPECT_EQ(ReadFile("display/BULL.ASC"), "yesterday") << "until the new version is complete";
  ASSERT_EQ(text.Close(), 0);
  EXPECT_EQ(ReadFile("bull.asc"), "today\r\n");
  EXPECT_EQ(ReadFile("display/BULL.ASC"), "today\r\n");
  EXPECT_EQ(fs::hard_link_count("bull.asc"), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bull.asc", "display", "display/BULL.ASC"}));
}

TEST(FileReplacement, ANewFileHasTheModesOfTheUmask) {
  testkit::ScratchDir dir;
  mode_t before = ::umask(027);
  TextWriter text;
  ASSERT_EQ(text.Create("doe.app"), 0);
  EXPECT_EQ(text.Close(), 0);
  ::umask(before);
  EXPECT_EQ(Mode("doe.app"), 0640u);
}

// What cannot be replaced keeps the error numbers of a plain create; a device
// is written in place.
TEST(FileReplacement, FoldersMissingFoldersAndDevices) {
  testkit::ScratchDir dir;
  fs::create_directory("Misc");
  TextWriter text;
  EXPECT_EQ(text.Create("misc"), EISDIR);
  EXPECT_EQ(text.Create("misc\\"), EISDIR);
  EXPECT_EQ(text.Create("nodir\\list.ans"), ENOENT);
  ASSERT_EQ(text.Create("/dev/null"), 0);
  text.WriteLine("gone");
  EXPECT_EQ(text.Close(), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Misc"});
}

TEST(SameFile, AnySpellingOrLinkOfOneFile) {
  testkit::ScratchDir dir;
  fs::create_directory("Data");
  WriteFile("Data/USERS.DAT", "u");
  WriteFile("head.ans", "h");
  fs::create_symlink("Data/USERS.DAT", "link.dat");
  fs::create_hard_link("head.ans", "hard.ans");
  EXPECT_TRUE(SameFile("data\\users.dat", "DATA/Users.Dat"));
  EXPECT_TRUE(SameFile("data\\\\users.dat", "./data/USERS.DAT"));
  EXPECT_TRUE(SameFile("LINK.DAT", "data\\users.dat"));
  EXPECT_TRUE(SameFile("hard.ans", "HEAD.ANS"));
  EXPECT_FALSE(SameFile("head.ans", "data\\users.dat"));
  EXPECT_FALSE(SameFile("list.ans", "list.ans")) << "a file still to be made is no input";
}

}  // namespace
}  // namespace dos
