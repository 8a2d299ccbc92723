#include <gtest/gtest.h>

#include <filesystem>

#include "glixmag/content/article_catalogue.h"
#include "glixmag/shell/article_viewer.h"
#include "glixmag/shell/main_menu.h"
#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "tests/glixmag/shell/magazine_run.h"
#include "tests/support/folder_sums.h"
#include "tests/support/small_disk.h"

namespace glix {
namespace {

using namespace glix::testing;
namespace fs = std::filesystem;

constexpr int kOpenMs = 2500;  // an article has faded in this long after Enter

// Keys that open article n from a fresh menu, with the article ready at the end.
std::string Open(int article) {
  std::string s = "@" + std::to_string(kMenuReadyMs) + " ";
  for (int i = 1; i < article; ++i) s += "Down ";
  return s + "Enter +" + std::to_string(kOpenMs) + " ";
}

int Percent(const dos::Machine& m) {
  std::string s = Cells(m, 60, 24, 4);
  return std::stoi(s);
}

// Line n of an article as it shows: colour codes removed.
std::string Stripped(int article, int n) {
  std::string line = ArticleLine(article, n), out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|' && i + 2 < line.size() && (line[i + 1] == '0' || line[i + 1] == '1') &&
        isdigit(line[i + 2])) {
      i += 2;
      continue;
    }
    out += line[i];
  }
  return out;
}

// The window rows 6..23 show lines bottom-17 .. bottom of the article, codes removed.
void ExpectWindow(const dos::Machine& m, int article, int bottom) {
  for (int k = 1; k <= 18; ++k) {
    std::string shown = Stripped(article, bottom - 18 + k);
    ASSERT_EQ(dos::RowBytes(m, 5 + k), shown.substr(0, 80))
        << "article " << article << " row " << 5 + k;
  }
}

TEST(ArticleViewer, OpensEveryArticleAtItsFirstPage) {
  const int expected_percent[7] = {26, 14, 24, 18, 32, 6, 69};
  for (int a = 1; a <= 7; ++a) {
    MagazineRun run(Open(a) + "snap:open Esc Esc");
    EXPECT_EQ(run.Run(), 0);
    const dos::Machine& m = run.Snap("open");
    const ArticleInfo& info = Article(a);
    EXPECT_EQ(Percent(m), expected_percent[a - 1]) << a;
    EXPECT_EQ(Cells(m, 17, 2, static_cast<int>(strlen(info.author))), info.author);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Cells(m, 45, 2 + i, static_cast<int>(strlen(info.title[i]))), info.title[i]) << a;
    EXPECT_EQ(Cells(m, 15, 3, 4),
              std::to_string(info.LineCount) + (info.LineCount < 100 ? "  " : " "));
    EXPECT_EQ(AttrAt(m, 17, 2), 0x1F);
    EXPECT_EQ(AttrAt(m, 60, 24), 0x19);
    EXPECT_EQ(AttrAt(m, 2, 24), 0x10);
    EXPECT_EQ(m.cells[2 * (23 * 80)], ' ');  // the status row's first cell is a blank on blue
    EXPECT_EQ(AttrAt(m, 1, 24), 0x10);
    ExpectWindow(m, a, 18);
    if (a != 2) {
      EXPECT_EQ(AttrAt(m, 1, 6), 0x0F) << a;  // only article 2 is coloured
    }
  }
}

struct StepCase {
  int article;
  std::string keys;
  int bottom;
};

TEST(ArticleViewer, LineAndPageStepsKeepTheirLimits) {
  const StepCase cases[] = {
      {1, "Up PgUp", 18},  // nothing above the top
      {1, "Down", 19},
      {1, "Down Down Up", 19},
      {7, "PgDn", 26},            // 26 lines: one page step to the end, 100 %
      {7, "PgDn PgDn Down", 26},  // nothing below the end
      {1, "Down Down Down Down Down Down Down Down Down Down Down Down PgUp", 18},  // 30 -> 18
      {1, "PgDn PgUp", 18},                                                         // 36 -> 18
      {1, "PgDn Down Down Down Down PgUp", 22},                                     // 40 -> 22
      {1, "PgDn PgDn Up Up Up PgDn", 69},     // 51 = 69 - 18 -> 69
      {1, "PgDn PgDn Up Up Up Up PgDn", 68},  // 50 = 69 - 19 -> 68
      {6, "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn",
       299},
  };
  for (const StepCase& c : cases) {
    MagazineRun run(Open(c.article) + c.keys + " snap:after Esc Esc");
    run.Run();
    const dos::Machine& m = run.Snap("after");
    EXPECT_EQ(Percent(m), c.bottom * 100 / Article(c.article).LineCount) << c.keys;
    ExpectWindow(m, c.article, c.bottom);
    EXPECT_EQ(m.cells[2 * 23 * 80], ' ') << c.keys;
    EXPECT_EQ(AttrAt(m, 1, 24), 0x10) << c.keys;
  }
}

TEST(ArticleViewer, KeyAtALimitRedrawsNothing) {
  MagazineRun run(Open(1) + "snap:before Up PgUp 'q' F1 snap:after Esc Esc");
  run.Run();
  EXPECT_EQ(run.Snap("before").cells, run.Snap("after").cells);
}

TEST(ArticleViewer, EscReturnsToTheMenuOnTheArticleAndReopensAtTheTop) {
  MagazineRun run(Open(4) + "PgDn PgDn Esc +2500 snap:menu Enter +2500 snap:again Esc Esc");
  run.Run();
  const dos::Machine& menu = run.Snap("menu");
  EXPECT_EQ(AttrAt(menu, 3, 11), 0x4F);
  EXPECT_EQ(Cells(menu, 3, 11, 20), MenuLabel(4));
  EXPECT_EQ(AttrAt(menu, 3, 8), 0x07);
  ExpectWindow(run.Snap("again"), 4, 18);
}

class Lines : public ::testing::Test {
 protected:
  void Draw(const std::string& text) {
    static std::string t;
    t = text;
    dos::RunWithHost(host, {}, [](const std::vector<std::string>&) {
      dos::ClearScreen();
      dos::SetForeground(15);
      DrawArticleLine(t);
    });
  }
  std::string Row() { return dos::RowBytes(*host.final_machine, 1); }
  uint8_t Attr(int col) { return AttrAt(*host.final_machine, col, 1); }
  dos::HeadlessHost host;
};

TEST_F(Lines, ColourCodes) {
  Draw("|07abc|15d|17e|20f|9g|1");
  EXPECT_EQ(Row().substr(0, 15), "abcde|20f|9g|1 ");
  const uint8_t attrs[] = {0x07, 0x07, 0x07, 0x0F, 0x0F, 0x0F, 0x0F,
                           0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(Attr(i + 1), attrs[i]) << i;
}

TEST_F(Lines, ColourLastsIntoTheNextLine) {
  static const auto body = [](const std::vector<std::string>&) {
    dos::ClearScreen();
    DrawArticleLine("|12red|");
    dos::MoveCursor(1, 2);
    DrawArticleLine("still red");
  };
  dos::RunWithHost(host, {}, body);
  EXPECT_EQ(AttrAt(*host.final_machine, 4, 1), 0x0C);  // a bar at the end is text
  EXPECT_EQ(AttrAt(*host.final_machine, 1, 2), 0x0C);
}

std::string Extracted(int article) {
  std::string all;
  for (int n = 1; n <= Article(article).LineCount; ++n) all += Stripped(article, n) + "\r\n";
  return all;
}

TEST(ArticleViewer, ExtractWritesTheArticleWithoutCodes) {
  for (int a : {2, 6, 7}) {
    MagazineRun run(Open(a) + "PgDn 'X' \"saved.txt\" Enter +100 snap:done 'k' snap:back Esc Esc");
    EXPECT_EQ(run.Run(), 0);
    std::string file = ReadFile("saved.txt");
    EXPECT_EQ(file, Extracted(a)) << a;
    size_t lines = 0;
    for (size_t i = 0; (i = file.find("\r\n", i)) != std::string::npos; i += 2) ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(Article(a).LineCount));
    EXPECT_EQ(file.find('|'), std::string::npos);
    EXPECT_EQ(Cells(run.Snap("done"), 1, 24, 42), " Article has been successfully extracted. ");
    EXPECT_EQ(AttrAt(run.Snap("done"), 2, 24), 0x17);
    EXPECT_EQ(Cells(run.Snap("back"), 1, 24, 20), " Use Up/Down/PageUp/");
  }
}

TEST(ArticleViewer, ExtractPromptEchoesTheNameAndGivesTheStatusRowBack) {
  MagazineRun run(
      Open(3) +
      "Down snap:before 'x' \"ab\" snap:typing Enter +100 snap:done 'k' snap:after Esc Esc");
  EXPECT_EQ(run.Run(), 0);
  const dos::Machine& typing = run.Snap("typing");
  EXPECT_EQ(dos::RowBytes(typing, 24), " Filename: ab" + std::string(67, ' '));
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(AttrAt(typing, col, 24), col == 12 || col == 13 ? 0x17 : 0x1F) << "column " << col;
  }
  EXPECT_EQ(typing.cursor_shape, dos::kCursorNormal);
  EXPECT_EQ(typing.cursor_x, 13);
  EXPECT_EQ(typing.cursor_y, 23);
  EXPECT_EQ(run.Snap("done").cursor_shape, dos::kCursorHidden);
  for (int col = 1; col <= 80; ++col)
    EXPECT_EQ(AttrAt(run.Snap("done"), col, 24), 0x17) << "column " << col;
  // Back in the status row as it was; the window is untouched.
  EXPECT_EQ(run.Snap("after").cells, run.Snap("before").cells);
  EXPECT_EQ(run.Snap("after").cursor_shape, dos::kCursorHidden);
  EXPECT_EQ(ReadFile("ab"), Extracted(3));
}

// A name longer than the row: the echo shows its tail within columns 12-79
// and never scrolls the screen, on Enter either; the file gets the whole name.
TEST(ArticleViewer, ALongExtractNameNeverScrollsTheScreen) {
  struct Case {
    size_t typed, backspaces;
  };
  for (Case c : {Case{68, 0}, Case{69, 0}, Case{75, 0}, Case{70, 3}, Case{130, 0}}) {
    std::string typed;
    for (size_t i = 0; i < c.typed; ++i) typed += static_cast<char>('a' + i % 26);
    std::string keys;
    for (size_t i = 0; i < c.backspaces; ++i) keys += "Backspace ";
    MagazineRun run(Open(3) + "Down snap:before 'x' \"" + typed + "\" " + keys +
                    "snap:typing Enter +100 snap:done 'k' snap:after Esc Esc");
    ASSERT_EQ(run.Run(), 0) << c.typed;
    std::string name = typed.substr(0, std::min<size_t>(typed.size(), 126) - c.backspaces);
    std::string tail = name.substr(name.size() > 68 ? name.size() - 68 : 0);
    const dos::Machine& before = run.Snap("before");
    const dos::Machine& typing = run.Snap("typing");
    EXPECT_EQ(dos::RowBytes(typing, 24), " Filename: " + tail + std::string(69 - tail.size(), ' '))
        << c.typed;
    EXPECT_EQ(typing.cursor_x, 11 + static_cast<int>(tail.size())) << c.typed;
    EXPECT_EQ(typing.cursor_y, 23) << c.typed;
    for (const dos::Machine* m : {&typing, &run.Snap("done")}) {
      for (int row : {1, 2, 3, 4, 5, 6, 23, 25})
        EXPECT_EQ(dos::RowBytes(*m, row), dos::RowBytes(before, row))
            << c.typed << " typed, row " << row;
    }
    EXPECT_EQ(run.Snap("after").cells, before.cells) << c.typed;
    EXPECT_EQ(ReadFile(name), Extracted(3)) << c.typed;
  }
}

TEST(ArticleViewer, ExtractNamesAreUsedAsTypedRelativeToTheCurrentDirectory) {
  MagazineRun run(Open(7) + "'x' \"Sub\\\\Out.TXT\" Enter +100 Space Esc Esc");
  fs::create_directory("SUB");
  WriteFile("SUB/out.txt", std::string(100000, 'z'));  // an existing file is truncated
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(ReadFile("SUB/out.txt"), Extracted(7));
}

// A name of the magazine's own files, in any case and by any way to the
// current folder or to the data folder, is refused: the status row says so
// and nothing is written, so the pictures and the plasma cache stay theirs.
TEST(ArticleViewer, TheMagazinesOwnFileNamesAreRefused) {
  const char* names[] = {"gmag06-1.dat",       "GMAG06-2.DAT",          "plasma.img",
                         "PLASMA.IMG",         "sub\\..\\Gmag06-1.Dat", "./gmag06-2.dat",
                         "share/GMAG06-1.DAT", "share/plasma.img"};
  for (const char* name : names) {
    MagazineRun run(Open(2) + "Down snap:before 'X' \"" + name +
                    "\" Enter +100 snap:refused 'k' snap:after Esc Esc");
    fs::create_directory("sub");
    fs::create_directory("share");
    dos::SetDataFolder(fs::absolute("share").string());
    WriteFile("share/gmag06-1.dat", "the shared picture");
    WriteFile("share/PLASMA.IMG", "a cache elsewhere");
    const testkit::FolderSums before = testkit::SumFolder();
    EXPECT_EQ(run.Run(), 0) << name;
    dos::SetDataFolder("");
    EXPECT_EQ(Cells(run.Snap("refused"), 1, 24, 80),
              " That name is the magazine's own file.         Press a key to continue...       ")
        << name;
    EXPECT_EQ(run.Snap("after").cells, run.Snap("before").cells) << name;
    EXPECT_TRUE(testkit::SumFolder() == before) << name << " wrote a file";
  }
  // A name that only looks like one of them is written as ever.
  MagazineRun run(Open(2) + "'X' \"gmag06-1.dat.txt\" Enter +100 'k' Esc Esc");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(ReadFile("gmag06-1.dat.txt"), Extracted(2));
}

TEST(ArticleViewer, BlankNamesWriteNothingAndRestoreTheStatusRow) {
  for (const char* name : {"", " ", "  "}) {
    MagazineRun run(Open(1) + "Down snap:before 'X' \"" + name + "\" Enter snap:after Esc Esc");
    EXPECT_EQ(run.Run(), 0);
    int files = 0;
    for (auto& e : fs::directory_iterator("."))
      files += e.path().filename().string().rfind("gmag", 0) != 0;
    EXPECT_EQ(files, 0) << "'" << name << "'";
    EXPECT_EQ(dos::RowBytes(run.Snap("after"), 24), dos::RowBytes(run.Snap("before"), 24));
    EXPECT_EQ(run.Snap("after").cells, run.Snap("before").cells) << "'" << name << "'";
  }
}

TEST(ArticleViewer, PageStepAfterAnExtractionDrawsWhite) {
  MagazineRun run(Open(1) + "'X' \"a.txt\" Enter +100 Space PgDn snap:after Esc Esc");
  run.Run();
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(AttrAt(run.Snap("after"), 1, row), 0x0F) << row;
}

TEST(ArticleViewer, FailedExtractIsARunTimeErrorAndReleasesTheMusic) {
  MagazineRun run(Open(1) + "'X' \"nodir\\\\a.txt\" Enter +100 Esc Esc");
  EXPECT_EQ(run.Run(), 2);
  EXPECT_NE(dos::ScreenText(*run.host.final_machine).find("Runtime error 2 at ExtractArticle."),
            std::string::npos);
}

// An extract that the disk cannot hold is a run-time error with the
// system's number, and the file of an earlier extract stays as it was.
TEST(ArticleViewer, ExtractOntoAFullDiskLeavesTheOldFile) {
  ScratchDir outer;
  fs::create_directory("disk");
  const std::string disk = fs::absolute("disk").string();
  std::optional<std::string> report = testkit::OnSmallDisk(disk, 16, [&] {
    WriteFile("a.txt", "an earlier extract\r\n");
    testkit::FillDisk();
    const testkit::FolderSums before = testkit::SumFolder();
    int code;
    bool shown;
    {
      MagazineRun run(Open(1) + "'X' \"" + disk + "/a.txt\" Enter +100 Esc Esc");
      code = run.Run();
      shown =
          dos::ScreenText(*run.host.final_machine).find("Runtime error 28 at ExtractArticle.") !=
          std::string::npos;
    }
    return std::to_string(code) + (shown ? " shown" : " not shown") +
           (testkit::SumFolder() == before ? " unchanged" : " changed");
  });
  if (!report) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(*report, "28 shown unchanged");
}

}  // namespace
}  // namespace glix
