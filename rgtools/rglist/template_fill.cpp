#include "rgtools/rglist/template_fill.h"

#include "rgtools/rglist/call_date.h"

namespace rglist {

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int VisibleLength(std::string_view text) {
  int length = static_cast<int>(text.size());
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == '|' && (text[i + 1] == '0' || text[i + 1] == '1') && IsDigit(text[i + 2])) {
      length -= 3;
      i += 2;
    }
  }
  return length;
}

static void AppendFilled(std::string& line, std::string_view text, int width) {
  line += text;
  int visible = VisibleLength(text);
  if (visible < width) line.append(static_cast<size_t>(width - visible), kFillChar);
}

static void AppendLevel(std::string& line, uint8_t level) {
  line += std::to_string(level);
  if (level < 10) line.append(2, kFillChar);
  else if (level < 100) line += kFillChar;
}

// Writes the field of the code at `code` (two letters); false when they are
// not one of the field codes.
static bool AppendField(std::string& line, char a, char b, const rgtools::ListerUserRecord& user) {
  switch (a << 8 | b) {
    case 'U' << 8 | 'N': AppendFilled(line, user.handle, kHandleWidth); return true;
    case 'N' << 8 | 'T': AppendFilled(line, user.note, kNoteWidth); return true;
    case 'L' << 8 | 'O': AppendFilled(line, user.location, kLocationWidth); return true;
    case 'S' << 8 | 'L': AppendLevel(line, user.securityLevel); return true;
    case 'A' << 8 | 'C': line.append(user.areaCode, 3); return true;
    case 'L' << 8 | 'C': line += formatCallDate(user.lastCallTime); return true;
    case 'S' << 8 | 'X': line += user.sex; return true;
    default: return false;
  }
}

void FillTemplate(std::string_view middle, const rgtools::ListerUserRecord& user,
                  std::string& line) {
  size_t i = 0;
  while (i < middle.size()) {
    if (middle[i] == '%' && i + 2 < middle.size() && AppendField(line, middle[i + 1], middle[i + 2], user)) {
      i += 3;
    } else {
      line += middle[i];
      ++i;
    }
  }
}

}  // namespace rglist
