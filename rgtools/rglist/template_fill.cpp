#include "rgtools/rglist/template_fill.h"

#include <cstring>

#include "rgtools/common/short_copy.h"
#include "rgtools/rglist/call_date.h"

namespace rglist {

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int VisibleLength(std::string_view text) {
  int length = static_cast<int>(text.size());
  const char* at = text.data();
  const char* end = at + text.size();
  // A code needs its two digits within the text: a pipe in the last two
  // places starts none.
  while (end - at > 2) {
    at = static_cast<const char*>(std::memchr(at, '|', static_cast<size_t>(end - at - 2)));
    if (!at) break;
    if ((at[1] == '0' || at[1] == '1') && IsDigit(at[2])) {
      length -= 3;
      at += 3;
    } else {
      ++at;
    }
  }
  return length;
}

static char* PutText(char* out, std::string_view text) {
  rgtools::CopyShort(out, text.data(), text.size());
  return out + text.size();
}

static char* PutFilled(char* out, std::string_view text, int width) {
  out = PutText(out, text);
  int visible = VisibleLength(text);
  if (visible >= width) return out;
  std::memset(out, kFillChar, static_cast<size_t>(width - visible));
  return out + (width - visible);
}

static char* PutLevel(char* out, uint8_t level) {
  if (level >= 100) *out++ = static_cast<char>('0' + level / 100);
  if (level >= 10) *out++ = static_cast<char>('0' + level / 10 % 10);
  *out++ = static_cast<char>('0' + level % 10);
  if (level < 10) *out++ = kFillChar;
  if (level < 100) *out++ = kFillChar;
  return out;
}

static FieldCode CodeOf(char a, char b) {
  switch (a << 8 | b) {
    case 'U' << 8 | 'N': return kHandleField;
    case 'N' << 8 | 'T': return kNoteField;
    case 'L' << 8 | 'O': return kLocationField;
    case 'S' << 8 | 'L': return kLevelField;
    case 'A' << 8 | 'C': return kAreaCodeField;
    case 'L' << 8 | 'C': return kCallDateField;
    case 'S' << 8 | 'X': return kSexField;
    default: return kNoField;
  }
}

static char* PutField(char* out, FieldCode field, const rgtools::ListerUserRecord& user) {
  switch (field) {
    case kHandleField: return PutFilled(out, user.handle, kHandleWidth);
    case kNoteField: return PutFilled(out, user.note, kNoteWidth);
    case kLocationField: return PutFilled(out, user.location, kLocationWidth);
    case kLevelField: return PutLevel(out, user.securityLevel);
    case kAreaCodeField: return PutText(out, {user.areaCode, 3});
    case kCallDateField: FormatCallDate(user.lastCallTime, out); return out + kCallDateLength;
    case kSexField: *out = user.sex; return out + 1;
    case kNoField: return out;
  }
  return out;
}

void CompileTemplate(std::string_view middle, MiddleTemplate& compiled) {
  compiled.pieces.clear();
  TemplatePiece piece;
  size_t i = 0;
  while (i < middle.size()) {
    FieldCode field = kNoField;
    if (middle[i] == '%' && i + 2 < middle.size()) field = CodeOf(middle[i + 1], middle[i + 2]);
    if (field == kNoField) {
      piece.text += middle[i];
      ++i;
      continue;
    }
    piece.field = field;
    compiled.pieces.push_back(piece);
    piece = TemplatePiece{};
    i += 3;
  }
  if (!piece.text.empty()) compiled.pieces.push_back(piece);
}

char* FillTemplate(const MiddleTemplate& compiled, const rgtools::ListerUserRecord& user,
                   char* out) {
  for (const TemplatePiece& piece : compiled.pieces) {
    out = PutText(out, piece.text);
    out = PutField(out, piece.field, user);
  }
  return out;
}

void FillTemplate(const MiddleTemplate& compiled, const rgtools::ListerUserRecord& user,
                  std::string& line) {
  size_t start = line.size();
  line.resize(start + kMaxFilledLine);
  char* end = FillTemplate(compiled, user, line.data() + start);
  line.resize(static_cast<size_t>(end - line.data()));
}

void FillTemplate(std::string_view middle, const rgtools::ListerUserRecord& user,
                  std::string& line) {
  MiddleTemplate compiled;
  CompileTemplate(middle, compiled);
  FillTemplate(compiled, user, line);
}

}  // namespace rglist
