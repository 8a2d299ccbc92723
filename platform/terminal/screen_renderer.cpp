#include "platform/terminal/screen_renderer.h"

#include <algorithm>
#include <string_view>

namespace dos {

namespace {

constexpr uint8_t kLowerHalfBlock = 0xDC;  // ▄
constexpr uint8_t kUpperHalfBlock = 0xDF;  // ▀

int Matches(const SgrState& s, uint32_t fg, uint32_t bg) {
  return (s.known && fg == s.fg ? 1 : 0) + (s.known && bg == s.bg ? 1 : 0);
}

// The shape as the terminal can show it.
CursorShape AsShown(CursorControl control, CursorShape shape) {
  switch (control) {
    case CursorControl::kNone:
    case CursorControl::kVisibility:
      return shape == CursorShape::kHidden ? shape : CursorShape::kUnderline;
    case CursorControl::kXterm: return shape == CursorShape::kHalf ? CursorShape::kBlock : shape;
    case CursorControl::kLinux: return shape;
  }
  return shape;
}

}  // namespace

void ScreenRenderer::Invalidate(bool palette) {
  valid_ = false;
  sgr_.known = false;
  cursor_known_ = false;
  row_end_ = false;
  cursor_state_known_ = false;
  if (palette) palette_.Invalidate();
}

TermCell ScreenRenderer::FormToWrite(const TermCell& c) const {
  if (c.ch != kUpperHalfBlock || c.fg == kAnyColour || c.blink ||
      !BackgroundsAsForegrounds(path_.colours) || !HasHalfBlocks(path_.glyphs))
    return c;
  if (Matches(sgr_, c.bg, c.fg) <= Matches(sgr_, c.fg, c.bg)) return c;
  TermCell turned = c;
  turned.ch = kLowerHalfBlock;
  turned.fg = c.bg;
  turned.bg = c.fg;
  return turned;
}

bool ScreenRenderer::WritesWithoutSgr(const TermCell& c) const {
  TermCell form = FormToWrite(c);
  return SameSgr(sgr_, form.fg, form.bg, form.blink);
}

void ScreenRenderer::MoveTo(const TermView& view, int row, int col, std::string& out) {
  if (cursor_known_ && cur_row_ == row && cur_col_ == col) return;
  if (cursor_known_ && cur_row_ == row && cur_col_ < col) {
    // Rewriting a short gap of unchanged cells can be shorter than a move.
    int gap = col - cur_col_;
    std::string move = "\x1b[";
    if (gap > 1) AppendDecimal(move, static_cast<unsigned>(gap));
    move += 'C';
    size_t bytes = 0;
    bool same = true;
    for (int c = cur_col_; c < col && same; ++c) {
      const TermCell& cell = view.cells[static_cast<size_t>(row * kColumns + c)];
      same = WritesWithoutSgr(cell);
      bytes += GlyphBytes(path_.glyphs, FormToWrite(cell).ch);
    }
    if (same && bytes <= move.size()) {
      for (int c = cur_col_; c < col; ++c)
        AppendGlyph(path_.glyphs,
                    FormToWrite(view.cells[static_cast<size_t>(row * kColumns + c)]).ch, out);
    } else {
      out += move;
    }
  } else if ((cursor_known_ || (row_end_ && !path_.last_cell_scrolls)) && cur_row_ + 1 == row &&
             col == 0) {
    // From the end of a row too: CR leaves a pending wrap for the row's start.
    out += "\r\n";
  } else {
    out += "\x1b[";
    if (row != 0 || col != 0) {
      AppendDecimal(out, static_cast<unsigned>(row + 1));
      out += ';';
      AppendDecimal(out, static_cast<unsigned>(col + 1));
    }
    out += 'H';
  }
  cursor_known_ = true;
  row_end_ = false;
  cur_row_ = row;
  cur_col_ = col;
}

void ScreenRenderer::PutCell(const TermCell& c, std::string& out) {
  TermCell form = FormToWrite(c);
  AppendSgr(path_.colours, form.fg, form.bg, form.blink, sgr_, out);
  AppendGlyph(path_.glyphs, form.ch, out);
  ++cur_col_;
  // After the last column the terminal may hold a pending wrap: the cursor
  // position is not to be trusted.
  if (cur_col_ >= kColumns) cursor_known_ = false, row_end_ = true;
}

void ScreenRenderer::PutLastCell(const TermView& view, std::string& out) {
  const int kRow = rows_ - 1;
  constexpr int kCol = kColumns - 1;
  const size_t last = static_cast<size_t>(rows_ * kColumns - 1);
  MoveTo(view, kRow, kCol - 1, out);
  PutCell(view.cells[last], out);
  out += "\x1b[";
  AppendDecimal(out, kRow + 1);
  out += ';';
  AppendDecimal(out, kCol);  // the column before the last, counted from 1
  out += "H\x1b[@";
  cursor_known_ = true;
  cur_row_ = kRow;
  cur_col_ = kCol - 1;
  PutCell(view.cells[last - 1], out);
  shown_.cells[last - 1] = view.cells[last - 1];
}

void ScreenRenderer::CutAt(size_t offset, std::string& out) {
  if (cuts_.empty() || offset < cuts_[0]) {
    Invalidate();
  } else {
    size_t from = 0;
    for (size_t k = 0; k < cuts_.size() && cuts_[k] <= offset; ++k) from = cut_cells_[k];
    // A cell the terminal never got from this renderer matches no view.
    TermCell unknown;
    unknown.bg = kAnyColour;
    for (size_t i = from; i < kCells; ++i) shown_.cells[i] = before_valid_ ? before_[i] : unknown;
    sgr_.known = false;
    cursor_known_ = false;
    row_end_ = false;
    cursor_state_known_ = false;
  }
  cuts_.clear();
  cut_cells_.clear();
  if (path_.synchronized_updates) out += kEndUpdate;
}

void ScreenRenderer::SetRows(int rows) {
  rows = std::clamp(rows, 1, kRows);
  if (rows == rows_) return;
  rows_ = rows;
  valid_ = false;
}

bool ScreenRenderer::CursorSame(const TermView& view) const {
  CursorShape want = AsShown(path_.cursor, view.cursor);
  if (!cursor_state_known_ || want != cursor_state_) return false;
  return want == CursorShape::kHidden ||
         (cursor_known_ && cur_row_ == view.cursor_y && cur_col_ == view.cursor_x);
}

void ScreenRenderer::PlaceCursor(const TermView& view, std::string& out) {
  CursorShape want = AsShown(path_.cursor, view.cursor);
  if (want != CursorShape::kHidden) MoveTo(view, view.cursor_y, view.cursor_x, out);
  if (cursor_state_known_ && want == cursor_state_) return;
  const bool was_hidden = !cursor_state_known_ || cursor_state_ == CursorShape::kHidden;
  if (want == CursorShape::kHidden) {
    if (path_.cursor != CursorControl::kNone) out += kHideCursor;
  } else {
    if (path_.cursor == CursorControl::kXterm)
      out += want == CursorShape::kUnderline ? "\x1b[3 q" : "\x1b[1 q";  // blinking
    if (path_.cursor == CursorControl::kLinux)
      out += want == CursorShape::kUnderline ? "\x1b[?2c"
             : want == CursorShape::kHalf    ? "\x1b[?4c"
                                             : "\x1b[?6c";
    if (was_hidden && path_.cursor != CursorControl::kNone) out += kShowCursor;
  }
  cursor_state_known_ = true;
  cursor_state_ = want;
}

void ScreenRenderer::Flush(const TermView& view, std::string& out) {
  // Written straight after what `out` holds, inside a synchronized update
  // that is taken out again when no cell changed.
  const size_t start = out.size();
  constexpr std::string_view kBegin = kBeginUpdate;
  if (path_.synchronized_updates) out += kBegin;
  const size_t body = out.size();
  palette_.Sync(view.palette, view.palette_used, out);
  cells_written = 0;
  cells_skipped = 0;
  cuts_.clear();
  cut_cells_.clear();
  before_valid_ = valid_;
  size_t last_cut = out.size();
  const size_t last = static_cast<size_t>(rows_ * kColumns - 1);
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < kColumns; ++col) {
      const size_t i = static_cast<size_t>(row * kColumns + col);
      const TermCell& want = view.cells[i];
      if (valid_ && shown_.cells[i] == want) {
        ++cells_skipped;
        continue;
      }
      if (path_.last_cell_scrolls && i == last) {
        PutLastCell(view, out);
      } else {
        MoveTo(view, row, col, out);
        PutCell(want, out);
      }
      if (out.size() - last_cut >= kCutBytes && i + 1 < last + 1) {
        if (cuts_.empty()) before_ = shown_.cells;  // from the next cell on, as they were
        last_cut = out.size();
        cuts_.push_back(last_cut);
        cut_cells_.push_back(i + 1);
      }
      shown_.cells[i] = want;
      ++cells_written;
    }
  if (out.size() == body && valid_ && CursorSame(view)) {
    out.resize(start);
    return;
  }
  PlaceCursor(view, out);
  shown_.cursor = view.cursor;
  shown_.cursor_x = view.cursor_x;
  shown_.cursor_y = view.cursor_y;
  valid_ = true;
  if (!path_.synchronized_updates) return;
  if (cells_written == 0) {
    out.erase(start, kBegin.size());
    return;
  }
  out += kEndUpdate;
}

}  // namespace dos
