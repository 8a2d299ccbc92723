#include "nodequest/toolkit/windows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "platform/core/machine.h"

namespace toolkit {

namespace {

constexpr uint8_t kShadowChar = 219;

struct Saved_Window {
  int x1, y1, x2, y2;          // the saved area, on the screen
  std::vector<uint8_t> cells;  // character and attribute, row by row
  int cursor_x, cursor_y;
  uint16_t cursor_shape;
};

std::array<Saved_Window, Max_Windows> Saved;
int Window_Count = 0;  // open windows, the unsaved ones beyond Max_Windows included

}  // namespace

void Open_Window(int x1, int y1, int x2, int y2, int fg, int bg, int frame_style) {
  bool shadow = frame_style >= 5 && frame_style <= 9;
  if (shadow) frame_style -= 5;
  shadow = shadow && x1 > 1;
  if (Window_Count < Max_Windows) {
    Saved_Window& w = Saved[static_cast<size_t>(Window_Count)];
    w.x1 = std::max(1, shadow ? x1 - 1 : x1);
    w.y1 = std::max(1, y1);
    w.x2 = std::min(dos::kColumns, x2);
    w.y2 = std::min(dos::kRows, shadow ? y2 + 1 : y2);
    w.cursor_x = Cursor_X();
    w.cursor_y = Cursor_Y();
    w.cursor_shape = Cursor_Shape();
    w.cells = Save_Cells(w.x1, w.y1, w.x2, w.y2);
  }
  ++Window_Count;
  Draw_Box(x1, y1, x2, y2, fg, bg, frame_style);
  if (shadow) {
    uint8_t attr = Attr_Of(Dark_Grey, Black);
    for (int y = y1 + 1; y <= y2 + 1; ++y) Put_Cell(x1 - 1, y, kShadowChar, attr);
    for (int x = x1; x < x1 + (x2 - x1 - 1); ++x) Put_Cell(x, y2 + 1, kShadowChar, attr);
  }
}

void Close_Window() {
  if (Window_Count == 0) return;
  --Window_Count;
  if (Window_Count >= Max_Windows) return;
  const Saved_Window& w = Saved[static_cast<size_t>(Window_Count)];
  Restore_Cells(w.x1, w.y1, w.x2, w.y2, w.cells);
  Move_Cursor(w.cursor_x, w.cursor_y);
  Set_Cursor_Shape(w.cursor_shape);
}

int Open_Windows() { return Window_Count; }

void Forget_Windows() { Window_Count = 0; }

}  // namespace toolkit
