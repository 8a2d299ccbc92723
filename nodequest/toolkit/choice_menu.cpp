#include "nodequest/toolkit/choice_menu.h"

#include <algorithm>
#include <cstdint>

#include "nodequest/toolkit/beeps.h"
#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/hot_letter.h"
#include "nodequest/toolkit/keys.h"
#include "nodequest/toolkit/windows.h"
#include "platform/core/machine.h"

namespace toolkit {

namespace {

constexpr uint8_t kMarker = 16;      // the pointer left of the highlighted choice
constexpr uint8_t kTopEdge = 223;    // upper half block
constexpr uint8_t kUnderline = 196;  // single line below the title

// Where the dialog stands and how its choices are laid out.
struct Menu_Layout {
  int x1, y1, x2, y2;
  int width;  // of a choice, padded
  int columns, rows;
  int first_x;    // the marker cell of the first column
  int first_row;  // the row of the first choices
};

Menu_Layout Layout_Of(const Menu_Record& menu) {
  Menu_Layout l{};
  for (int i = 0; i < menu.Choice_Count; ++i)
    l.width = std::max(l.width, static_cast<int>(menu.Choice[i].size()));
  l.columns = std::max(1, menu.Columns);
  l.rows = (menu.Choice_Count + l.columns - 1) / l.columns;
  int block = l.columns * (l.width + 1);
  int inside = std::max(2 * menu.Margin + block, static_cast<int>(menu.Title.size()));
  int outer_width = inside + 2;
  int outer_height = l.rows + 4;
  l.x1 = menu.Left > 0 ? menu.Left : (dos::kColumns - outer_width) / 2 + 1;
  l.y1 = menu.Top > 0 ? menu.Top : (dos::kRows - outer_height) / 2 + 1;
  l.x2 = l.x1 + outer_width - 1;
  l.y2 = l.y1 + outer_height - 1;
  l.first_x = l.x1 + 1 + (inside - block) / 2;
  l.first_row = l.y1 + 3;
  return l;
}

void Draw_Choice(const Menu_Record& menu, const Menu_Layout& l, int index, bool highlighted) {
  int x = l.first_x + (index % l.columns) * (l.width + 1);
  int y = l.first_row + index / l.columns;
  std::string text = menu.Choice[index];
  text.resize(static_cast<size_t>(l.width), ' ');
  if (highlighted) {
    Put_Cell(x, y, kMarker, Attr_Of(menu.Frame_Fg, menu.Highlight_Bg));
    Put_Text(x + 1, y, menu.Highlight_Fg, menu.Highlight_Bg, text);
    return;
  }
  Put_Cell(x, y, ' ', Attr_Of(menu.Normal_Fg, menu.Normal_Bg));
  Put_Text(x + 1, y, menu.Normal_Fg, menu.Normal_Bg, text);
  int hot = menu.Hot_Key_Style == Hot_First_Capital ? Hot_Letter_At(text) : -1;
  if (hot >= 0)
    Put_Cell(x + 1 + hot, y, static_cast<uint8_t>(text[static_cast<size_t>(hot)]),
             Attr_Of(menu.Highlight_Fg, menu.Normal_Bg));
}

void Draw_Frame(const Menu_Record& menu, const Menu_Layout& l) {
  Open_Window(l.x1, l.y1, l.x2, l.y2, menu.Normal_Fg, menu.Normal_Bg, menu.Frame_Style);
  if (menu.Frame_Style == 5)
    Fill_Area(l.x1, l.y1, l.x2, l.y1, menu.Frame_Fg, menu.Normal_Bg, kTopEdge);
  int title_x = l.x1 + (l.x2 - l.x1 + 1 - static_cast<int>(menu.Title.size())) / 2;
  Put_Text(title_x, l.y1 + 1, menu.Highlight_Fg, menu.Normal_Bg, menu.Title);
  Fill_Area(l.x1, l.y1 + 2, l.x2, l.y1 + 2, menu.Frame_Fg, menu.Normal_Bg, kUnderline);
}

// Up and Down: a row up or down in the same column; past the first or last
// row, to the other end of the neighbouring column.
int Row_Step(const Menu_Layout& l, int count, int index, int step) {
  int target = index + step * l.columns;
  if (target >= 0 && target < count) return target;
  int column = (index % l.columns + step + l.columns) % l.columns;
  if (column >= count) return step > 0 ? 0 : count - 1;
  if (step > 0) return column;
  return column + l.columns * ((count - 1 - column) / l.columns);
}

}  // namespace

Menu_Result Choice_Menu(const Menu_Record& menu, int initial) {
  int count = std::clamp(menu.Choice_Count, 1, Max_Choices);
  Menu_Layout l = Layout_Of(menu);
  Draw_Frame(menu, l);
  int current = std::clamp(initial, 1, count) - 1;
  for (int i = 0; i < count; ++i) Draw_Choice(menu, l, i, i == current);
  Menu_Result result{0, false};
  for (bool done = false; !done;) {
    uint8_t code = Wait_Key();
    int next = current;
    switch (code) {
      case Key_Enter:
      case Mouse_Left_Button: done = true; break;
      case Key_Esc:
      case Mouse_Right_Button:
        if (menu.Esc_Cancels) done = result.Cancelled = true;
        break;
      case Key_Space:
      case Key_Right: next = (current + 1) % count; break;
      case Key_Left: next = (current + count - 1) % count; break;
      case Key_Home: next = 0; break;
      case Key_End: next = count - 1; break;
      case Key_Down: next = Row_Step(l, count, current, 1); break;
      case Key_Up: next = Row_Step(l, count, current, -1); break;
      case Key_Foreign_Char: Short_Beep(); break;
      default:
        if (menu.Hot_Key_Style != Hot_First_Capital) break;
        for (int k = 0; k < count && !done; ++k) {
          int i = (current + k) % count;
          if (Is_Hot_Key(menu.Choice[i], code)) {
            next = i;
            done = true;
          }
        }
        break;
    }
    if (next != current) {
      Draw_Choice(menu, l, current, false);
      Draw_Choice(menu, l, next, true);
      current = next;
    }
  }
  result.Choice = current + 1;
  Close_Window();
  return result;
}

}  // namespace toolkit
