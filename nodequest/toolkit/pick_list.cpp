#include "nodequest/toolkit/pick_list.h"

#include <algorithm>

#include "nodequest/toolkit/beeps.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/hot_letter.h"
#include "nodequest/toolkit/keys.h"
#include "platform/core/machine.h"

namespace toolkit {

bool Pick_Tagged[Max_Pick_Entries + 1];

namespace {

constexpr uint8_t kTagMark = 251;
constexpr int kDefaultTop = 7, kDefaultRows = 10;

struct Pick_Layout {
  int x1, y1, x2, y2;
  int width;  // the longest entry
  int rows;   // entries shown at once
};

// One entry row: a blank (the left mark), the tag mark, a blank, the entry
// padded to the longest plus one, a blank (the right mark).
void Draw_Entry(const std::string entries[], const Pick_Settings& s, const Pick_Layout& l,
                int index, int row, bool highlighted) {
  int fg = highlighted ? s.Highlight_Fg : s.Entry_Fg;
  int bg = highlighted ? s.Highlight_Bg : s.Entry_Bg;
  const std::string& entry = entries[index];
  std::string text = entry;
  text.resize(static_cast<size_t>(l.width + 1), ' ');
  uint8_t attr = Attr_Of(fg, bg);
  int x = l.x1 + 1;
  Put_Cell(x, row, highlighted ? s.Left_Mark : ' ', attr);
  Put_Cell(x + 1, row, Pick_Tagged[index + 1] ? kTagMark : ' ', attr);
  Put_Cell(x + 2, row, ' ', attr);
  Put_Text(x + 3, row, fg, bg, text);
  Put_Cell(x + 4 + l.width, row, highlighted ? s.Right_Mark : ' ', attr);
  int hot = Hot_Letter_At(entry);
  if (hot >= 0 && !highlighted)
    Put_Cell(x + 3 + hot, row, static_cast<uint8_t>(entry[static_cast<size_t>(hot)]),
             Attr_Of(s.Hot_Fg, s.Entry_Bg));
}

void Draw_Entries(const std::string entries[], int count, const Pick_Settings& s,
                  const Pick_Layout& l, int first, int current) {
  for (int r = 0; r < l.rows && first + r < count; ++r)
    Draw_Entry(entries, s, l, first + r, l.y1 + 1 + r, first + r == current);
}

}  // namespace

int Pick_List(const std::string entries[], int count, const Pick_Settings& s) {
  count = std::clamp(count, 1, Max_Pick_Entries);
  std::fill(std::begin(Pick_Tagged), std::end(Pick_Tagged), false);
  Pick_Layout l{};
  for (int i = 0; i < count; ++i) l.width = std::max(l.width, static_cast<int>(entries[i].size()));
  l.rows = std::min(count, s.Visible_Rows > 0 ? s.Visible_Rows : kDefaultRows);
  int box_width = l.width + 7;
  l.x1 = s.Left > 0 ? s.Left : (dos::kColumns - box_width) / 2 + 1;
  l.y1 = s.Top > 0 ? s.Top : kDefaultTop;
  l.x2 = l.x1 + box_width - 1;
  l.y2 = l.y1 + l.rows + 1;
  Draw_Box(l.x1, l.y1, l.x2, l.y2, s.Frame_Fg, s.Frame_Bg, s.Frame_Style);
  Clear_Area(l.x1 + 1, l.y1 + 1, l.x2 - 1, l.y2 - 1, s.Entry_Fg, s.Entry_Bg);
  int current = 0, first = 0;
  for (;;) {
    first = std::clamp(first, current - l.rows + 1, current);
    Draw_Entries(entries, count, s, l, first, current);
    uint8_t code = Wait_Key();
    switch (code) {
      case Key_Enter:
      case Mouse_Left_Button: return current + 1;
      case Key_Esc:
      case Mouse_Right_Button:
        if (s.Esc_Ends) return 0;
        break;
      case Key_Space:
        if (s.Space_Tags) Pick_Tagged[current + 1] = !Pick_Tagged[current + 1];
        break;
      case Key_Up: current = (current + count - 1) % count; break;
      case Key_Down: current = (current + 1) % count; break;
      case Key_Home:
      case Key_PgUp: current = 0; break;
      case Key_End:
      case Key_PgDn: current = count - 1; break;
      case Key_Foreign_Char: Short_Beep(); break;
      default:
        for (int k = 1; k <= count; ++k) {
          int i = (current + k) % count;
          if (Is_Hot_Key(entries[i], code)) {
            current = i;
            break;
          }
        }
        break;
    }
  }
}

}  // namespace toolkit
