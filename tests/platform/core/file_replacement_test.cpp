// Files written as new versions: the old file keeps its place until the new
// one is complete, through links and with its permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/dosfile.h"
#include "platform/core/temporary_files.h"
#include "tests/support/folder_sums.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/small_disk.h"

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

// A disk with room for the new version but not for copying it into the file
// with two names: the close fails with the system's number, and both names
// keep every old byte. No hidden file is left.
TEST(FileReplacement, ACopyIntoTwoNamesThatFailsLeavesBothOld) {
  testkit::ScratchDir dir;
  fs::create_directory("disk");
  std::optional<std::string> report = testkit::OnSmallDisk("disk", 64, [] {
    const std::string old(8201, 'o');
    WriteFile("bull.asc", old);
    fs::create_hard_link("bull.asc", "other.asc");
    testkit::FillDisk(4 * 4096);
    const testkit::FolderSums before = testkit::SumFolder();
    TextWriter text;
    if (text.Create("bull.asc") != 0) return std::string("not created");
    text.Write(std::string(3 * 4096, 'n'));  // three pages fit; the copy needs one more
    int error = text.Close();
    return std::to_string(error) + (testkit::SumFolder() == before ? " unchanged" : " changed") +
           (ReadFile("other.asc") == old ? " old" : " cut");
  });
  if (!report) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(*report, std::to_string(ENOSPC) + " unchanged old");
}

// A process killed outright while it copied into a file with two names left
// the file cut and its old bytes in ".NAME.keep": the next writer puts them
// back first, so that a run that then fails still leaves the old version.
TEST(FileReplacement, TheOldBytesKeptByAKilledCopyGoBackFirst) {
  testkit::ScratchDir dir;
  WriteFile("bull.asc", "yest");
  fs::create_hard_link("bull.asc", "other.asc");
  WriteFile(".bull.asc.keep", "yesterday");
  {
    TextWriter abandoned;
    ASSERT_EQ(abandoned.Create("bull.asc"), 0);
    abandoned.WriteLine("half");
  }
  EXPECT_EQ(ReadFile("other.asc"), "yesterday");
  TextWriter text;
  ASSERT_EQ(text.Create("BULL.ASC"), 0);
  text.WriteLine("today");
  ASSERT_EQ(text.Close(), 0);
  EXPECT_EQ(ReadFile("other.asc"), "today\r\n");
  EXPECT_EQ(fs::hard_link_count("bull.asc"), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bull.asc", "other.asc"}));
}

// Two files closed as a pair: when the second cannot take its place (here a
// folder appeared under its name), the first gets its old version back, or
// goes again where it did not exist. When both can, both are new; a file
// with two names among them too.
TEST(FileReplacement, APairTakesItsPlacesTogetherOrNotAtAll) {
  for (bool first_existed : {true, false}) {
    testkit::ScratchDir dir;
    if (first_existed) WriteFile("bull.ans", "old ans");
    TextWriter ans, asc;
    ASSERT_EQ(ans.Create("bull.ans"), 0);
    ASSERT_EQ(asc.Create("bull.asc"), 0);
    ans.WriteLine("new ans");
    asc.WriteLine("new asc");
    fs::create_directories("bull.asc/inside");
    EXPECT_NE(CloseTogether(ans, asc), 0);
    if (first_existed)
      EXPECT_EQ(ReadFile("bull.ans"), "old ans");
    else
      EXPECT_FALSE(fs::exists("bull.ans"));
    std::vector<std::string> names = {"bull.asc", "bull.asc/inside"};
    if (first_existed) names.insert(names.begin(), "bull.ans");
    EXPECT_EQ(Names(), names) << first_existed;
  }
  // Both old files replaced, one of them with a second name: the new
  // versions in place and nothing of the old ones left beside them.
  for (bool second_name : {false, true}) {
    testkit::ScratchDir dir;
    WriteFile("bull.ans", "old ans");
    WriteFile("bull.asc", "old asc");
    if (second_name) fs::create_hard_link("bull.ans", "shown.ans");
    TextWriter ans, asc;
    ASSERT_EQ(ans.Create("bull.ans"), 0);
    ASSERT_EQ(asc.Create("bull.asc"), 0);
    ans.WriteLine("new ans");
    asc.WriteLine("new asc");
    EXPECT_EQ(CloseTogether(ans, asc), 0);
    EXPECT_EQ(ReadFile("bull.ans"), "new ans\r\n");
    EXPECT_EQ(ReadFile("bull.asc"), "new asc\r\n");
    std::vector<std::string> names = {"bull.ans", "bull.asc"};
    if (second_name) {
      EXPECT_EQ(ReadFile("shown.ans"), "new ans\r\n");
      names.push_back("shown.ans");
    }
    EXPECT_EQ(Names(), names) << second_name;
  }
}

// The end that cannot wait (a second end signal) removes the temporary files
// of the writers still open; inside an unbreakable step it waits for the
// step's end.
TEST(FileReplacement, AnEndAtOnceRemovesTheTemporaryFiles) {
  for (bool in_step : {false, true}) {
    testkit::ScratchDir dir;
    WriteFile("list.ans", "yesterday");
    pid_t pid = ::fork();
    if (pid == 0) {
      TextWriter list, other;
      if (list.Create("list.ans") != 0 || other.Create("new.ans") != 0) ::_exit(1);
      list.WriteLine("half");
      if (in_step) {
        UnbreakableStep step;
        EndNow(143);
        WriteFile("step done", "");
      }
      EndNow(143);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_EQ(ReadFile("list.ans"), "yesterday");
    std::vector<std::string> names = {"list.ans"};
    if (in_step) names.push_back("step done");
    EXPECT_EQ(Names(), names);
  }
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
