// A line of standard input for ReadLine on the plain-line host, taken a byte
// at a time as it comes. The line counts as UTF-8 when it is valid UTF-8 and
// as code page 437 bytes otherwise; both readings go through the line entry
// rules (line_entry.h) byte by byte, so that whatever the line's length only
// what the entry keeps is held, and every byte is looked at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/line_entry.h"

namespace dos {

class InputLine {
 public:
  // A key taken from standard input before the line was asked for: a code
  // page 437 character already.
  void Typed(uint8_t ch);
  // The next byte of the line, its end not included.
  void Byte(uint8_t b);
  // What the entry keeps of the line, in code page 437.
  const std::string& Text() const;

 private:
  LineEntry as_utf8_, as_bytes_;
  bool utf8_ = true;
  char sequence_[4] = {};
  size_t have_ = 0, need_ = 0;  // bytes of the UTF-8 sequence begun
};

}  // namespace dos
