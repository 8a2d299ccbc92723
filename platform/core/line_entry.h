// The rules of echoed line entry (console.h, ReadLine), one key at a time:
// characters 32..255 are stored, at most 126 of them; Backspace takes back
// the last, Esc all; every other code below 32 stores nothing. What is kept
// never grows past the 126 characters, however long the line that is typed
// or read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dos {

class LineEntry {
 public:
  static constexpr size_t kMaxChars = 126;

  // The key's effect on the text: +1 stored, -n the last n characters taken
  // back, 0 nothing.
  int Key(uint8_t ch);
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace dos
