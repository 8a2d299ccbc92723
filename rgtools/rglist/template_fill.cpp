#include "rgtools/rglist/template_fill.h"

#include "rgtools/rglist/call_date.h"

namespace rglist {

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int VisibleLength(std::string_view text) {
  int length = static_cast<int>(text.size());
  if (text.find('|') == std::string_view::npos) return length;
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

static void AppendField(std::string& line, FieldCode field, const rgtools::ListerUserRecord& user) {
  switch (field) {
    case kHandleField: AppendFilled(line, user.handle.view(), kHandleWidth); break;
    case kNoteField: AppendFilled(line, user.note.view(), kNoteWidth); break;
    case kLocationField: AppendFilled(line, user.location.view(), kLocationWidth); break;
    case kLevelField: AppendLevel(line, user.securityLevel); break;
    case kAreaCodeField: line.append(user.areaCode, 3); break;
    case kCallDateField: line += formatCallDate(user.lastCallTime); break;
    case kSexField: line += user.sex; break;
    case kNoField: break;
  }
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

void FillTemplate(const MiddleTemplate& compiled, const rgtools::ListerUserRecord& user,
                  std::string& line) {
  for (const TemplatePiece& piece : compiled.pieces) {
    line += piece.text;
    AppendField(line, piece.field, user);
  }
}

void FillTemplate(std::string_view middle, const rgtools::ListerUserRecord& user,
                  std::string& line) {
  MiddleTemplate compiled;
  CompileTemplate(middle, compiled);
  FillTemplate(compiled, user, line);
}

}  // namespace rglist
