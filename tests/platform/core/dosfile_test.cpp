#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/dosfile.h"
#include "tests/support/scratch_dir.h"

namespace dos {
namespace {

namespace fs = std::filesystem;
using testkit::ReadFile;
using testkit::WriteFile;

class DosFile : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "Data" / "Sub"); }
  testkit::ScratchDir scratch_;
  fs::path dir_{scratch_.path()};
};

TEST_F(DosFile, NamesAreMatchedWithoutRegardToCase) {
  WriteFile("Data/Sub/USERS.DAT", "x");
  EXPECT_EQ(HostPath("data\\sub\\users.dat"), "Data/Sub/USERS.DAT");
  EXPECT_EQ(HostPath("DATA\\SUB\\\\users.dat"), "Data/Sub/USERS.DAT");  // doubled separator
  EXPECT_EQ(HostPath("data/sub/new.txt"), "Data/Sub/new.txt");          // a new file keeps its name
  EXPECT_EQ(HostPath(dir_.string() + "/DATA/sub/"), dir_.string() + "/Data/Sub/");
  EXPECT_TRUE(FileExists("DATA\\SUB\\Users.Dat"));
  WriteFile("PLASMA.IMG", "y");
  EXPECT_TRUE(DeleteFile("plasma.img"));
  EXPECT_FALSE(fs::exists("PLASMA.IMG"));
  EXPECT_FALSE(DeleteFile("plasma.img"));
}

TEST_F(DosFile, DataFilesComeFromTheCurrentFolderFirstThenTheDataFolder) {
  const std::string share = (dir_ / "Data" / "Sub").string();
  WriteFile("Data/Sub/GMAG06-1.DAT", "shared");
  WriteFile("Data/Sub/gmag06-2.dat", "shared");
  WriteFile("gmag06-2.dat", "own");
  EXPECT_EQ(DataFile("gmag06-1.dat"), "gmag06-1.dat");  // no data folder: the current one only
  SetDataFolder(share);
  EXPECT_EQ(ReadFile(HostPath(DataFile("gmag06-1.dat"))), "shared");  // any case, as every name
  EXPECT_EQ(ReadFile(HostPath(DataFile("GMAG06-2.DAT"))), "own");
  EXPECT_EQ(DataFile("missing.dat"), "missing.dat");  // in neither: the name, to fail as before
  SetDataFolder("");
  EXPECT_EQ(DataFile("gmag06-1.dat"), "gmag06-1.dat");
}

TEST_F(DosFile, TextLinesFollowTheDosRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r\r\nc", {"a", "b", "", "c"}},
      {"a\nb\n", {"a", "b"}},  // lone LF, as Linux editors write
      {"a\r\nb\x1A"
       "c\r\nd",
       {"a", "b"}},
      {"\x1A"
       "never",
       {}},
      {"", {}},
      {"\r\n", {""}},
      {std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
  };
  for (const Case& c : cases) {
    WriteFile("t.txt", c.bytes);
    TextReader r;
    ASSERT_EQ(r.Open("T.TXT"), 0);
    std::vector<std::string> got;
    std::string line;
    while (!r.Eof() && r.ReadLine(line)) got.push_back(line);
    EXPECT_EQ(got, c.lines) << c.bytes.substr(0, 20);
  }
  TextReader missing;
  EXPECT_EQ(missing.Open("nothere.txt"), 2);
}

TEST_F(DosFile, WrittenLinesEndWithCrLf) {
  TextWriter w;
  ASSERT_EQ(w.Create("Out.Txt"), 0);
  w.WriteLine("one");
  w.Write("two");
  w.WriteLine();
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(ReadFile("Out.Txt"), "one\r\ntwo\r\n");
  ASSERT_EQ(w.Create("out.txt"), 0);  // reaches and truncates the same file
  w.WriteLine("3");
  w.Close();
  EXPECT_EQ(ReadFile("Out.Txt"), "3\r\n");
  EXPECT_FALSE(fs::exists("out.txt"));
  EXPECT_NE(w.Create("nodir/x.txt"), 0);
}

TEST_F(DosFile, BinaryFiles) {
  WriteFile("b.bin", std::string("\x01\x02\x03", 3));
  BinaryFile f;
  ASSERT_EQ(f.OpenRead("B.BIN"), 0);
  EXPECT_EQ(f.Size(), 3);
  char buf[8];
  EXPECT_EQ(f.Read(buf, 8), 3u);
  EXPECT_EQ(f.OpenRead("none.bin"), ENOENT);
}

// Written bytes wait in a buffer; a disk that is full shows only when the
// file is closed, and the close says so with the system's error number.
TEST_F(DosFile, AWriteThatFailsIsReportedAtClose) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string block(100, 'x');
  TextWriter text;
  ASSERT_EQ(text.Create("/dev/full"), 0);
  text.WriteLine(block);
  EXPECT_EQ(text.Close(), ENOSPC);
  BinaryFile binary;
  ASSERT_EQ(binary.Create("/dev/full"), 0);
  binary.Write(block.data(), block.size());
  EXPECT_EQ(binary.Close(), ENOSPC);
  ASSERT_EQ(binary.Create("b.bin"), 0);
  EXPECT_TRUE(binary.Write(block.data(), block.size()));
  EXPECT_EQ(binary.Close(), 0);
  EXPECT_EQ(ReadFile("b.bin"), block);
}

}  // namespace
}  // namespace dos
