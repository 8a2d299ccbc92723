#include "platform/terminal/input_line.h"

#include <string_view>

#include "platform/core/cp437.h"

namespace dos {

namespace {

// The bytes of the UTF-8 sequence that `b` begins; 0 when it begins none.
size_t SequenceLength(uint8_t b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

void InputLine::Typed(uint8_t ch) {
  as_utf8_.Key(ch);
  as_bytes_.Key(ch);
}

void InputLine::Byte(uint8_t b) {
  as_bytes_.Key(b);
  if (!utf8_) return;
  if (need_ == 0) {
    need_ = SequenceLength(b);
    if (need_ == 0) {
      utf8_ = false;
    } else if (need_ == 1) {
      need_ = 0;
      as_utf8_.Key(b);
    } else {
      sequence_[0] = static_cast<char>(b);
      have_ = 1;
    }
    return;
  }
  if ((b & 0xC0) != 0x80) {
    utf8_ = false;
    return;
  }
  sequence_[have_++] = static_cast<char>(b);
  if (have_ < need_) return;
  as_utf8_.Key(static_cast<uint8_t>(Utf8ToCp437(std::string_view(sequence_, have_))[0]));
  have_ = need_ = 0;
}

const std::string& InputLine::Text() const {
  return utf8_ && need_ == 0 ? as_utf8_.Text() : as_bytes_.Text();
}

}  // namespace dos
