#include "platform/terminal/view_window.h"

#include <algorithm>

namespace dos {

namespace {

bool RowChanged(const TermView& a, const TermView& b, int row) {
  const auto first = a.cells.begin() + row * kColumns;
  return !std::equal(first, first + kColumns, b.cells.begin() + row * kColumns);
}

}  // namespace

int ChooseWindowTop(const Picture& picture, const TermView& view, const TermView* last, int top,
                    int rows) {
  const int spare = kRows - std::min(rows, kRows);
  if (spare == 0) return 0;
  const int bottom = kRows - 1;
  auto fits = [&](int t) { return std::clamp(t, 0, spare); };
  if (view.cursor != CursorShape::kHidden) {
    if (view.cursor_y < top) return fits(view.cursor_y);
    if (view.cursor_y >= top + rows) return fits(view.cursor_y - rows + 1);
  }
  if (spare == 1) {
    const bool top_used = RowUsed(picture, 0), bottom_used = RowUsed(picture, bottom);
    if (top_used != bottom_used) return top_used ? 0 : 1;
    if (last) {
      const bool top_changed = RowChanged(view, *last, 0);
      const bool bottom_changed = RowChanged(view, *last, bottom);
      if (top_changed != bottom_changed) return top_changed ? 0 : 1;
    }
  }
  return fits(top);
}

void CutWindow(const TermView& view, int top, int rows, TermView& out) {
  rows = std::min(rows, kRows - top);
  const auto first = view.cells.begin() + top * kColumns;
  std::copy(first, first + rows * kColumns, out.cells.begin());
  std::fill(out.cells.begin() + rows * kColumns, out.cells.end(), TermCell{});
  out.palette = view.palette;
  out.palette_used = view.palette_used;
  out.cursor_x = view.cursor_x;
  out.cursor_y = view.cursor_y - top;
  const bool in_sight = out.cursor_y >= 0 && out.cursor_y < rows;
  out.cursor = in_sight ? view.cursor : CursorShape::kHidden;
  if (!in_sight) out.cursor_y = 0;
}

}  // namespace dos
