// A line of standard input through the line entry's rules, byte by byte.
#include "platform/terminal/input_line.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {
namespace {

std::string Enter(const std::string& typed, const std::string& bytes) {
  InputLine line;
  for (char c : typed) line.Typed(static_cast<uint8_t>(c));
  for (char c : bytes) line.Byte(static_cast<uint8_t>(c));
  return line.Text();
}

TEST(InputLine, ReadAsUtf8OrAsCodePageBytes) {
  const std::string x126(126, 'x');
  struct Case {
    const char* what;
    std::string typed, bytes, kept;
  } cases[] = {
      {"plain", "", "ab\tc\r", "abc"},
      {"UTF-8", "", "w\xC3\xA9rd \xE2\x96\xA0", "w\x82rd \xFE"},
      {"code page bytes", "", "w\x82rd", "w\x82rd"},
      {"UTF-8 until a byte that is not", "", "\xC3\xA9t\xE9", "\xC3\xA9t\xE9"},
      {"a sequence cut off by the end", "", "a\xC3", "a\xC3"},
      {"keys typed before the line", "ab", "c", "abc"},
      {"at most 126 kept", "", x126 + "yyyy", x126},
      {"Backspace after the limit", "", x126 + "yy\b\b\b", std::string(123, 'x')},
      {"Esc clears what came", "", "junk\x1bok", "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(Enter(c.typed, c.bytes), c.kept) << c.what;
}

TEST(InputLine, AHugeLineKeepsOnlyWhatTheEntryStores) {
  InputLine line;
  for (int i = 0; i < 50'000'000; ++i) line.Byte(static_cast<uint8_t>('a' + i % 26));
  EXPECT_EQ(line.Text().substr(0, 4), "abcd");
  EXPECT_EQ(line.Text().size(), 126u);
  EXPECT_LT(line.Text().capacity(), 256u);
}

}  // namespace
}  // namespace dos
