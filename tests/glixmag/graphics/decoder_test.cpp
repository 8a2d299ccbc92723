// The crunched-screen decoder on small streams: which cells each stream writes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "glixmag/graphics/crunched_screen.h"
#include "platform/core/console.h"
#include "platform/core/machine.h"

namespace glix {
namespace {

// Cells the decoder never reached keep this.
constexpr uint8_t kOldChar = 0xFA;
constexpr uint8_t kOldAttr = 0x5A;

struct Span {
  int cell;  // 0-based, row * 80 + column
  int count;
  uint8_t ch;
  uint8_t attr;
};

struct DecodeCase {
  const char* what;
  std::vector<uint8_t> image;
  int length;  // -1: the whole image
  std::vector<Span> written;
};

std::vector<uint8_t> Repeat(uint8_t b, int n) { return std::vector<uint8_t>(n, b); }

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<DecodeCase>& Cases() {
  static const std::vector<DecodeCase> cases = {
      {"length 0 writes nothing", {'A', 'B'}, 0, {}},
      {"a literal starts at row 1, column 1 in attribute 0", {'A'}, -1, {{0, 1, 'A', 0x00}}},
      {"literals 32 and 255", {32, 255}, -1, {{0, 1, 32, 0x00}, {1, 1, 255, 0x00}}},
      {"foreground code", {0x0C, 'A'}, -1, {{0, 1, 'A', 0x0C}}},
      {"background code", {0x14, 'A'}, -1, {{0, 1, 'A', 0x40}}},
      {"background 7 over a foreground", {0x0F, 0x17, 'A'}, -1, {{0, 1, 'A', 0x7F}}},
      {"foreground keeps background and blink", {27, 0x13, 0x0E, 'A'}, -1, {{0, 1, 'A', 0xBE}}},
      {"background keeps foreground and blink",
       {0x0E, 27, 0x15, 0x11, 'A'},
       -1,
       {{0, 1, 'A', 0x9E}}},
      {"blink toggles on and off", {27, 'A', 27, 'B'}, -1, {{0, 1, 'A', 0x80}, {1, 1, 'B', 0x00}}},
      {"codes 28-31 take one byte and change nothing",
       {0x07, 'A', 28, 29, 30, 31, 'B'},
       -1,
       {{0, 1, 'A', 0x07}, {1, 1, 'B', 0x07}}},
      {"blank run, operand 0: one cell",
       {0x07, 25, 0, 'X'},
       -1,
       {{0, 1, ' ', 0x07}, {1, 1, 'X', 0x07}}},
      {"blank run, operand 255: 256 cells",
       {0x0E, 25, 255, 'X'},
       -1,
       {{0, 256, ' ', 0x0E}, {256, 1, 'X', 0x0E}}},
      {"character run, operand 0: one cell",
       {26, 0, 0xB1, 'X'},
       -1,
       {{0, 1, 0xB1, 0x00}, {1, 1, 'X', 0x00}}},
      {"character run, operand 255: 256 cells",
       {0x09, 26, 255, 0xDC, 'X'},
       -1,
       {{0, 256, 0xDC, 0x09}, {256, 1, 'X', 0x09}}},
      {"a run may hold a character below 32", {26, 2, 0x03}, -1, {{0, 3, 0x03, 0x00}}},
      {"a run's operands are not codes",
       {26, 24, 24, 'X'},
       -1,
       {{0, 25, 0x18, 0x00}, {25, 1, 'X', 0x00}}},
      {"new line after a short row", {'A', 24, 'B'}, -1, {{0, 1, 'A', 0}, {80, 1, 'B', 0}}},
      {"new line after exactly 80 cells starts the next row",
       {26, 79, 'A', 24, 'B'},
       -1,
       {{0, 80, 'A', 0}, {80, 1, 'B', 0}}},
      {"two new lines skip one row", {'A', 24, 24, 'B'}, -1, {{0, 1, 'A', 0}, {160, 1, 'B', 0}}},
      {"a new line counts from the line start, not the current cell",
       {26, 99, 'A', 24, 'B'},
       -1,
       {{0, 100, 'A', 0}, {80, 1, 'B', 0}}},
      {"the attribute carries over new lines",
       {0x0C, 0x11, 'A', 24, 'B'},
       -1,
       {{0, 1, 'A', 0x1C}, {80, 1, 'B', 0x1C}}},
      {"a blank run missing its operand stops", {'A', 25}, -1, {{0, 1, 'A', 0}}},
      {"a character run missing its character stops", {'A', 26, 5}, -1, {{0, 1, 'A', 0}}},
      {"a character run missing both operands stops", {'A', 26}, -1, {{0, 1, 'A', 0}}},
      {"a length shorter than the image ends it",
       {'A', 'B', 'C'},
       2,
       {{0, 1, 'A', 0}, {1, 1, 'B', 0}}},
      {"a length that cuts a run's operands off stops", {'A', 26, 3, 'x'}, 3, {{0, 1, 'A', 0}}},
      {"a run reaching past the last cell is cut there",
       Join({Repeat(24, 24), {26, 255, 'Z', 'Y'}}),
       -1,
       {{1920, 80, 'Z', 0}}},
      {"a literal past the last cell is dropped",
       Join({Repeat(24, 24), {26, 79, 'Z', 'Y', 24, 'W'}}),
       -1,
       {{1920, 80, 'Z', 0}}},
      {"new lines past the end of the screen write nothing",
       Join({Repeat(24, 30), {'Y', 26, 255, 'Z', 25, 255}}),
       -1,
       {}},
      {"a whole screen of runs",
       Join({{0x0F}, {26,   255, 0xB0, 26,   255, 0xB1, 26,   255, 0xB2, 26,   255, 0xDB, 26, 255,
                      0xDC, 26,  255,  0xDD, 26,  255,  0xDE, 26,  207,  0xDF, 26,  255,  'X'}}),
       -1,
       {{0, 256, 0xB0, 0x0F},
        {256, 256, 0xB1, 0x0F},
        {512, 256, 0xB2, 0x0F},
        {768, 256, 0xDB, 0x0F},
        {1024, 256, 0xDC, 0x0F},
        {1280, 256, 0xDD, 0x0F},
        {1536, 256, 0xDE, 0x0F},
        {1792, 208, 0xDF, 0x0F}}},
  };
  return cases;
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class DecoderTest : public ::testing::TestWithParam<DecodeCase> {
 protected:
  void SetUp() override {
    dos::ResetMachine();
    uint8_t* cells = dos::TextBuffer();
    for (int i = 0; i < dos::kCells; ++i) {
      cells[2 * i] = kOldChar;
      cells[2 * i + 1] = kOldAttr;
    }
  }
};

TEST_P(DecoderTest, WritesExactlyTheCellsOfTheStream) {
  const DecodeCase& c = GetParam();
  std::vector<uint8_t> expected(dos::kCells * 2);
  for (int i = 0; i < dos::kCells; ++i) {
    expected[2 * i] = kOldChar;
    expected[2 * i + 1] = kOldAttr;
  }
  for (const Span& s : c.written) {
    for (int i = s.cell; i < s.cell + s.count; ++i) {
      expected[2 * i] = s.ch;
      expected[2 * i + 1] = s.attr;
    }
  }
  dos::Machine& m = dos::M();
  m.cursor_x = 7;
  m.cursor_y = 3;
  m.attr = 0x4E;
  m.cursor_shape = 0x2000;
  uint16_t length =
      static_cast<uint16_t>(c.length < 0 ? static_cast<int>(c.image.size()) : c.length);
  // A copy of exactly `length` bytes, so that reading past the image is a fault
  // that the address checker sees.
  std::vector<uint8_t> image(c.image.begin(), c.image.begin() + length);
  DrawCrunchedScreen(image.data(), length);

  for (int i = 0; i < dos::kCells; ++i) {
    ASSERT_EQ(m.cells[2 * i], expected[2 * i]) << "character of cell " << i;
    ASSERT_EQ(m.cells[2 * i + 1], expected[2 * i + 1]) << "attribute of cell " << i;
  }
  // Neither the cursor nor the console attribute move, and nothing after the
  // buffer is written.
  EXPECT_EQ(m.cursor_x, 7);
  EXPECT_EQ(m.cursor_y, 3);
  EXPECT_EQ(m.attr, 0x4E);
  EXPECT_EQ(m.cursor_shape, 0x2000);
}

std::string CaseName(const ::testing::TestParamInfo<DecodeCase>& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p)))
      name += *p;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Streams, DecoderTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace glix
