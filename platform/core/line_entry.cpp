#include "platform/core/line_entry.h"

namespace dos {

int LineEntry::Key(uint8_t ch) {
  if (ch == 8) {
    if (text_.empty()) return 0;
    text_.pop_back();
    return -1;
  }
  if (ch == 27) {
    int taken = -static_cast<int>(text_.size());
    text_.clear();
    return taken;
  }
  if (ch < 32 || text_.size() >= kMaxChars) return 0;
  text_.push_back(static_cast<char>(ch));
  return 1;
}

}  // namespace dos
