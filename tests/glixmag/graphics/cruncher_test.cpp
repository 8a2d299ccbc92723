// The screen cruncher on art made for the purpose: what it gives decodes to the
// art, it chooses runs where they are shorter, and it refuses art that the
// format cannot hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "glixmag/graphics/crunched_screen.h"
#include "platform/core/console.h"
#include "platform/core/machine.h"
#include "tests/glixmag/content/art_file.h"
#include "tests/support/scratch_dir.h"

namespace glix {
namespace {

namespace fs = std::filesystem;

class CruncherTest : public ::testing::Test {
 protected:
  // Runs the cruncher on the art text; the exit status, and the stream in `out`.
  int Crunch(const std::string& art, std::vector<uint8_t>& out) {
    std::ofstream(dir_ / "test.scr") << art;
    std::string command = std::string(GLIX_PYTHON) + " -B " + GLIX_CRUNCH + " --bin " +
                          (dir_ / "test.bin").string() + " " + (dir_ / "test.scr").string() +
                          " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(dir_ / "test.bin", std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    return status;
  }

  testkit::ScratchDir scratch_;
  fs::path dir_{scratch_.path()};
};

std::string Row(const std::string& s, int times = 1) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

TEST_F(CruncherTest, EveryKindOfCellComesBackExactly) {
  // Row 1: all sixteen foregrounds over all eight backgrounds, then blinking
  // cells; row 2: characters below 32 and runs of three and four; row 3 is not
  // drawn at all; row 4: a full row of one character; row 5 ends early.
  const std::string art =
      "; test art\n"
      "name TestScreen\n"
      "[chars]\n"
      "ABCDEFGHIJKLMNOPabcdefghijklmnop\xe2\x96\x88\xe2\x96\x88 x\n"
      "\xe2\x98\xba\xe2\x99\xa5\xe2\x99\xa5   xxx    yyyy\xe2\x8c\x82\n"
      "\n" +
      Row("\xe2\x96\x92", 80) +
      "\n"
      "end\n"
      "[foreground]\n"
      "0123456789ABCDEF0123456789ABCDEF7777\n"
      "EEE777777777777777\n"
      "\n" +
      Row("9", 80) +
      "\n"
      "777\n"
      "[background]\n"
      "0011223344556677001122334455667789AF\n"
      "1110000000000000\n"
      "\n" +
      Row("3", 80) + "\n";
  std::vector<uint8_t> stream;
  ASSERT_EQ(Crunch(art, stream), 0);
  ASSERT_FALSE(stream.empty());

  testing::ArtFile expected = testing::ReadArtFile((dir_ / "test.scr").string());
  ASSERT_EQ(expected.rows.size(), 5u);
  dos::ResetMachine();
  uint8_t* cells = dos::TextBuffer();
  for (int i = 0; i < dos::kCells; ++i) {
    cells[2 * i] = 0xFA;
    cells[2 * i + 1] = 0x5A;
  }
  DrawCrunchedScreen(stream.data(), static_cast<uint16_t>(stream.size()));
  for (int r = 0; r < dos::kRows; ++r) {
    for (int c = 0; c < dos::kColumns; ++c) {
      testing::ArtCell want{0xFA, 0x5A};
      if (r < 5 && expected.rows[r][c]) want = *expected.rows[r][c];
      ASSERT_EQ(cells[2 * (r * 80 + c)], want.ch) << "row " << r + 1 << ", column " << c + 1;
      ASSERT_EQ(cells[2 * (r * 80 + c) + 1], want.attr) << "row " << r + 1 << ", column " << c + 1;
    }
  }
  // Spot checks of the reading: blink from background digits 8-F, the glyphs of
  // the control range and of 7Fh.
  EXPECT_EQ(expected.rows[0][32]->attr, 0x87);
  EXPECT_EQ(expected.rows[0][35]->attr, 0xF7);
  EXPECT_EQ(expected.rows[1][0]->ch, 0x01);
  EXPECT_EQ(expected.rows[1][17]->ch, 0x7F);
  // The full row of one character is one run.
  const uint8_t run[3] = {26, 79, 0xB1};
  EXPECT_NE(std::search(stream.begin(), stream.end(), run, run + 3), stream.end());
  // One new line a row.
  EXPECT_EQ(std::count(stream.begin(), stream.end(), 24), 5);
}

TEST_F(CruncherTest, RunsOnlyWhereTheyAreShorter) {
  struct Case {
    const char* chars;
    std::vector<uint8_t> stream;  // after the leading foreground code 7
  };
  const Case cases[] = {
      {"  x", {' ', ' ', 'x'}},
      {"   x", {25, 2, 'x'}},
      {"xxx", {'x', 'x', 'x'}},
      {"xxxx", {26, 3, 'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chars);
    std::string width(std::string(c.chars).size(), '7');
    std::vector<uint8_t> stream;
    ASSERT_EQ(Crunch(std::string("name T\n[chars]\n") + c.chars + "\n[foreground]\n" + width +
                         "\n[background]\n",
                     stream),
              0);
    std::vector<uint8_t> want(1, 7);
    for (uint8_t b : c.stream) want.push_back(b);
    want.push_back(24);
    EXPECT_EQ(stream, want);
  }
}

TEST_F(CruncherTest, RefusesArtTheFormatCannotHold) {
  const char* bad[] = {
      // a cell that is not drawn inside a row
      "name T\n[chars]\nab\n[foreground]\n.7\n[background]\n",
      // a character that is not drawn
      "name T\n[chars]\nab\n[foreground]\n7\n[background]\n",
      // a character outside code page 437
      "name T\n[chars]\n\xe2\x82\xac\n[foreground]\n7\n[background]\n",
      // a row of 81 cells
      "name "
      "T\n[chars]"
      "\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"
      "[foreground]\n[background]\n",
      // no name
      "[chars]\nab\n[foreground]\n77\n[background]\n",
      // a colour block missing
      "name T\n[chars]\nab\n[foreground]\n77\n",
      // a colour that is not a digit
      "name T\n[chars]\nab\n[foreground]\n7G\n[background]\n",
  };
  for (const char* art : bad) {
    SCOPED_TRACE(art);
    std::vector<uint8_t> stream;
    EXPECT_NE(Crunch(art, stream), 0);
  }
}

}  // namespace
}  // namespace glix
