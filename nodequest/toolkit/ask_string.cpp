#include "nodequest/toolkit/ask_string.h"

#include <algorithm>
#include <cstdint>

#include "nodequest/toolkit/beeps.h"
#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/keys.h"

namespace toolkit {

namespace {

struct Ask_Colours {
  int prompt_fg, prompt_bg, frame_fg, frame_bg, field_fg, field_bg;
};
Ask_Colours Colours{15, 1, 14, 1, 0, 7};

void Draw_Field(int x, int y, int length, const std::string& text) {
  std::string shown = text.substr(0, static_cast<size_t>(length));
  shown.resize(static_cast<size_t>(length), Field_Fill);
  Put_Text(x, y, Colours.field_fg, Colours.field_bg, shown);
}

// The cell after the text, or the last cell when the field is full.
int After_Text(const std::string& text, int length) {
  return std::min(static_cast<int>(text.size()), length - 1);
}

}  // namespace

void Set_Ask_Colours(int prompt_fg, int prompt_bg, int frame_fg, int frame_bg, int field_fg,
                     int field_bg) {
  Colours = {prompt_fg, prompt_bg, frame_fg, frame_bg, field_fg, field_bg};
}

bool Ask_String(int column, int row, int length, const std::string& prompt, int frame_style,
                std::string& text) {
  length = std::clamp(length, 1, 255);
  int saved_x = Cursor_X(), saved_y = Cursor_Y();
  uint16_t saved_shape = Cursor_Shape();
  int prompt_length = static_cast<int>(prompt.size());
  int field_x = column + prompt_length + 1;
  Draw_Box(column, row - 1, field_x + length, row + 1, Colours.frame_fg, Colours.frame_bg,
           frame_style);
  Put_Text(column + 1, row, Colours.prompt_fg, Colours.prompt_bg, prompt);

  std::string edit = text.substr(0, static_cast<size_t>(length));
  int at = After_Text(edit, length);
  bool insert = false;
  bool stored = false;
  for (bool done = false; !done;) {
    Draw_Field(field_x, row, length, edit);
    Move_Cursor(field_x + at, row);
    Set_Cursor_Shape(insert ? Cursor_Half_Block : Cursor_Underline);
    uint8_t code = Wait_Key();
    auto size = static_cast<int>(edit.size());
    switch (code) {
      case Key_Enter:
      case Mouse_Left_Button: done = stored = true; break;
      case Key_Esc:
      case Mouse_Right_Button: done = true; break;
      case Key_Ins: insert = !insert; break;
      case Key_Backspace:
        if (at > 0 && at <= size) {
          edit.erase(static_cast<size_t>(at - 1), 1);
          --at;
        }
        break;
      case Key_Del:
        if (at < size) edit.erase(static_cast<size_t>(at), 1);
        break;
      case Key_Left: at = std::max(0, at - 1); break;
      case Key_Right: at = std::min(at + 1, After_Text(edit, length)); break;
      case Key_Home: at = 0; break;
      case Key_End: at = After_Text(edit, length); break;
      case Key_Alt_D:
        edit.clear();
        at = 0;
        break;
      default:
        if (code < 32 || code > 126) {
          Short_Beep();
          break;
        }
        if (insert) {
          if (size >= length) break;
          edit.insert(static_cast<size_t>(at), 1, static_cast<char>(code));
        } else if (at < size) {
          edit[static_cast<size_t>(at)] = static_cast<char>(code);
        } else {
          edit.push_back(static_cast<char>(code));
        }
        if (at < length - 1) ++at;
        break;
    }
  }
  if (stored) text = edit;
  Draw_Field(field_x, row, length, text);
  Move_Cursor(saved_x, saved_y);
  Set_Cursor_Shape(saved_shape);
  return stored;
}

}  // namespace toolkit
