#include "platform/terminal/screen_renderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace dos {

namespace {

constexpr uint8_t kLowerHalfBlock = 0xDC;  // ▄
constexpr uint8_t kUpperHalfBlock = 0xDF;  // ▀

// The most bytes a cursor move takes (CSI row ; column H), and a cell with
// its move (the bottom-right cell on a terminal where it scrolls: two cells,
// two moves and an insertion); a frame of them, with the cursor's own codes.
constexpr size_t kMoveBytes = 16;
constexpr size_t kCellBytes = kMoveBytes + kMaxSgrBytes + kMaxGlyphBytes;
constexpr size_t kScreenBytes = (kCells + 2) * kCellBytes + 2 * kMoveBytes + 64;

// Copies text into the frame; the end of it.
char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

bool SameState(const SgrState& a, const SgrState& b) {
  return a.known == b.known && (!a.known || (a.blink == b.blink && a.fg == b.fg && a.bg == b.bg));
}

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

bool ScreenRenderer::MayTurn(const TermCell& c) const {
  return c.ch == kUpperHalfBlock && c.fg != kAnyColour && !c.blink && may_turn_;
}

bool ScreenRenderer::TurnedOver(const TermCell& c) const {
  return MayTurn(c) && Matches(sgr_, c.bg, c.fg) > Matches(sgr_, c.fg, c.bg);
}

// Whether a cell differs from another, with a single test.
bool Differs(const TermCell& a, const TermCell& b) {
  return ((a.ch ^ b.ch) | (a.blink ^ b.blink) | (a.fg ^ b.fg) | (a.bg ^ b.bg)) != 0;
}

void ScreenRenderer::FindChanged(const TermView& view) {
  const size_t end = static_cast<size_t>(rows_ * kColumns);
  if (!valid_) {
    for (size_t i = 0; i < end; ++i) changed_[i] = static_cast<uint16_t>(i);
    changed_count_ = end;
    return;
  }
  // Every cell is noted and the count moves on only for a changed one, so
  // that the scan does not branch on what the cells hold.
  size_t n = 0;
  for (size_t i = 0; i < end; ++i) {
    changed_[n] = static_cast<uint16_t>(i);
    n += Differs(shown_.cells[i], view.cells[i]) ? 1 : 0;
  }
  changed_count_ = n;
}

// A cell that may be turned, with two colours, after states that are all
// known and without blink (the step of almost every cell of a picture): it
// leaves the two states of its two ways up, each reached the cheapest way
// from the states before (of two as cheap, the first).
inline void ScreenRenderer::StepBothWays(ColourMode mode, const TermCell& c, Ways& w,
                                         uint8_t& links) {
  const size_t fg_bytes = SgrColourBytes(mode, c.fg);
  const size_t bg_bytes = SgrColourBytes(mode, c.bg);
  // Upright (fg, bg) and turned (bg, fg), from the first state and the second.
  size_t up = w.bytes[0] + SgrColoursBytes(c.fg != w.fg[0], fg_bytes, c.bg != w.bg[0], bg_bytes);
  size_t turned =
      w.bytes[0] + SgrColoursBytes(c.bg != w.fg[0], bg_bytes, c.fg != w.bg[0], fg_bytes);
  int up_from = 0, turned_from = 0;
  if (w.n > 1) {
    const size_t up1 =
        w.bytes[1] + SgrColoursBytes(c.fg != w.fg[1], fg_bytes, c.bg != w.bg[1], bg_bytes);
    const size_t turned1 =
        w.bytes[1] + SgrColoursBytes(c.bg != w.fg[1], bg_bytes, c.fg != w.bg[1], fg_bytes);
    up_from = up1 < up ? 1 : 0;
    up = up1 < up ? up1 : up;
    turned_from = turned1 < turned ? 1 : 0;
    turned = turned1 < turned ? turned1 : turned;
  }
  w.fg[0] = c.fg;
  w.bg[0] = c.bg;
  w.bytes[0] = up;
  w.fg[1] = c.bg;
  w.bg[1] = c.fg;
  w.bytes[1] = turned;
  links = static_cast<uint8_t>(up_from | (turned_from | 2) << 2);
  w.n = 2;
}

// A blank without blink after the same states: each keeps its foreground
// and takes the blank's background; two that become the same are one, the
// cheaper (of two as cheap, the first).
inline void ScreenRenderer::StepBlank(ColourMode mode, const TermCell& c, Ways& w, uint8_t& links) {
  const size_t bg_bytes = SgrColourBytes(mode, c.bg);
  const size_t bytes0 = w.bytes[0] + SgrColoursBytes(false, 0, c.bg != w.bg[0], bg_bytes);
  w.bg[0] = c.bg;
  w.bytes[0] = bytes0;
  links = 0;
  if (w.n == 1) return;
  const size_t bytes1 = w.bytes[1] + SgrColoursBytes(false, 0, c.bg != w.bg[1], bg_bytes);
  if (w.fg[1] == w.fg[0]) {
    if (bytes1 < bytes0) w.bytes[0] = bytes1, links = 1;
    w.n = 1;
    return;
  }
  w.bg[1] = c.bg;
  w.bytes[1] = bytes1;
  links = 1 << 2;
}

// Steps the cells from `step` on while they are of the two common kinds,
// from states that are all known and without blink, with the states in
// locals; the first step it did not take.
size_t ScreenRenderer::StepPicture(const TermView& view, size_t step, std::array<TurnStep, 2>& now,
                                   int& n) {
  Ways w{{now[0].state.fg, now[1].state.fg},
         {now[0].state.bg, now[1].state.bg},
         {now[0].bytes, now[1].bytes},
         n};
  const ColourMode mode = path_.colours;
  for (; step < changed_count_; ++step) {
    const TermCell& c = view.cells[changed_[step]];
    if (c.blink) break;
    if (c.fg == kAnyColour) {
      StepBlank(mode, c, w, links_[step]);
    } else if (c.ch == kUpperHalfBlock && c.fg != c.bg) {
      StepBothWays(mode, c, w, links_[step]);
    } else {
      break;
    }
  }
  for (size_t k = 0; k < 2; ++k) {
    now[k].state.known = true;
    now[k].state.blink = false;
    now[k].state.fg = w.fg[k];
    now[k].state.bg = w.bg[k];
    now[k].bytes = w.bytes[k];
  }
  n = w.n;
  return step;
}

void ScreenRenderer::PlanTurns(const TermView& view) {
  if (!may_turn_) return;
  // The cheapest way to each SGR state a cell may leave; a cell that may be
  // turned leaves one of two, and one that may not leaves as many as there
  // were before it (a blank keeps the foreground), so two are kept at most.
  // Each cell keeps only the links back: for either state, which state
  // before it led there and whether it was turned.
  std::array<TurnStep, 2> now{};
  now[0].state = sgr_;
  int n = 1;
  const ColourMode mode = path_.colours;
  for (size_t step = 0; step < changed_count_; ++step) {
    if (now[0].state.known && !now[0].state.blink &&
        (n == 1 || (now[1].state.known && !now[1].state.blink))) {
      step = StepPicture(view, step, now, n);
      if (step == changed_count_) break;
    }
    const TermCell& c = view.cells[changed_[step]];
    const bool may = MayTurn(c);
    uint8_t& links = links_[step];
    // A cell that may turn changes colours alone (it has a foreground, no
    // blink, and either colour may be the background): its codes' bytes
    // are counted once and added up for each way.
    const size_t fg_bytes = may ? SgrColourBytes(mode, c.fg) : 0;
    const size_t bg_bytes = may ? SgrColourBytes(mode, c.bg) : 0;
    std::array<TurnStep, 2> next{};
    links = 0;
    int m = 0;
    for (int k = 0; k < n; ++k)
      for (int w = 0; w < (may ? 2 : 1); ++w) {
        const TurnStep& from = now[static_cast<size_t>(k)];
        const bool turned = w == 1;
        const uint32_t fg = turned ? c.bg : c.fg, bg = turned ? c.fg : c.bg;
        TurnStep s{from.state, from.bytes};
        if (may && from.state.known && !from.state.blink) {
          s.bytes += SgrColoursBytes(fg != from.state.fg, turned ? bg_bytes : fg_bytes,
                                     bg != from.state.bg, turned ? fg_bytes : bg_bytes);
          s.state.fg = fg;
          s.state.bg = bg;
        } else {
          s.bytes += SgrBytes(mode, fg, bg, c.blink, s.state);
        }
        int j = 0;
        while (j < m && !SameState(next[static_cast<size_t>(j)].state, s.state)) ++j;
        if (j == m && m < 2) {
          ++m;
        } else {
          if (j == m) j = next[0].bytes > next[1].bytes ? 0 : 1;  // a third: the dearer goes
          if (s.bytes >= next[static_cast<size_t>(j)].bytes) continue;
        }
        next[static_cast<size_t>(j)] = s;
        links = static_cast<uint8_t>((links & ~(3 << (2 * j))) | (k | (turned ? 2 : 0)) << (2 * j));
      }
    now = next;
    n = m;
  }
  int k = n > 1 && now[1].bytes < now[0].bytes ? 1 : 0;
  for (size_t t = changed_count_; t-- > 0;) {
    const int link = links_[t] >> (2 * k) & 3;
    turns_[changed_[t]] = (link & 2) != 0;
    k = link & 1;
  }
}

uint8_t ScreenRenderer::GlyphToWrite(const TermCell& c) const {
  return TurnedOver(c) ? kLowerHalfBlock : c.ch;
}

bool ScreenRenderer::WritesWithoutSgr(const TermCell& c) const {
  return TurnedOver(c) ? SameSgr(sgr_, c.bg, c.fg, c.blink) : SameSgr(sgr_, c.fg, c.bg, c.blink);
}

char* ScreenRenderer::MoveTo(const TermView& view, int row, int col, char* out) {
  if (cursor_known_ && cur_row_ == row && cur_col_ == col) return out;
  if (cursor_known_ && cur_row_ == row && cur_col_ < col) {
    // Rewriting a short gap of unchanged cells can be shorter than a move.
    int gap = col - cur_col_;
    char move[kMoveBytes];
    char* end = Put(move, "\x1b[");
    if (gap > 1) end = PutDecimal(end, static_cast<unsigned>(gap));
    *end++ = 'C';
    const size_t move_size = static_cast<size_t>(end - move);
    size_t bytes = 0;
    bool same = true;
    // (Once the glyphs are longer than the move, the rest need not be looked at.)
    for (int c = cur_col_; c < col && same && bytes <= move_size; ++c) {
      const TermCell& cell = view.cells[static_cast<size_t>(row * kColumns + c)];
      same = WritesWithoutSgr(cell);
      bytes += GlyphBytes(path_.glyphs, GlyphToWrite(cell));
    }
    if (same && bytes <= move_size) {
      for (int c = cur_col_; c < col; ++c)
        out = PutGlyph(path_.glyphs,
                       GlyphToWrite(view.cells[static_cast<size_t>(row * kColumns + c)]), out);
    } else {
      out = Put(out, std::string_view(move, move_size));
    }
  } else if ((cursor_known_ || (row_end_ && !path_.last_cell_scrolls)) && cur_row_ + 1 == row &&
             col == 0) {
    // From the end of a row too: CR leaves a pending wrap for the row's start.
    out = Put(out, "\r\n");
  } else {
    out = Put(out, "\x1b[");
    if (row != 0 || col != 0) {
      out = PutDecimal(out, static_cast<unsigned>(row + 1));
      *out++ = ';';
      out = PutDecimal(out, static_cast<unsigned>(col + 1));
    }
    *out++ = 'H';
  }
  cursor_known_ = true;
  row_end_ = false;
  cur_row_ = row;
  cur_col_ = col;
  return out;
}

char* ScreenRenderer::PutCell(const TermCell& c, bool turned, char* out) {
  const uint32_t fg = turned ? c.bg : c.fg, bg = turned ? c.fg : c.bg;
  out = PutSgr(path_.colours, fg, bg, c.blink, sgr_, out);
  out = PutGlyph(path_.glyphs, turned ? kLowerHalfBlock : c.ch, out);
  ++cur_col_;
  // After the last column the terminal may hold a pending wrap: the cursor
  // position is not to be trusted.
  if (cur_col_ >= kColumns) cursor_known_ = false, row_end_ = true;
  return out;
}

char* ScreenRenderer::PutLastCell(const TermView& view, char* out) {
  const int kRow = rows_ - 1;
  constexpr int kCol = kColumns - 1;
  const size_t last = static_cast<size_t>(rows_ * kColumns - 1);
  out = MoveTo(view, kRow, kCol - 1, out);
  out = PutCell(view.cells[last], may_turn_ && turns_[last], out);
  out = Put(out, "\x1b[");
  out = PutDecimal(out, kRow + 1);
  *out++ = ';';
  out = PutDecimal(out, kCol);  // the column before the last, counted from 1
  out = Put(out, "H\x1b[@");
  cursor_known_ = true;
  cur_row_ = kRow;
  cur_col_ = kCol - 1;
  out = PutCell(view.cells[last - 1], TurnedOver(view.cells[last - 1]), out);
  shown_.cells[last - 1] = view.cells[last - 1];
  return out;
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
    if (!before_valid_) {
      for (size_t i = from; i < kCells; ++i) shown_.cells[i] = unknown;
    } else {
      // The cells it wrote after its first cut, as they were.
      for (size_t step = cut_step_; step < changed_count_; ++step)
        if (changed_[step] >= from) shown_.cells[changed_[step]] = before_[step];
    }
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

char* ScreenRenderer::PlaceCursor(const TermView& view, char* out) {
  CursorShape want = AsShown(path_.cursor, view.cursor);
  if (want != CursorShape::kHidden) out = MoveTo(view, view.cursor_y, view.cursor_x, out);
  if (cursor_state_known_ && want == cursor_state_) return out;
  const bool was_hidden = !cursor_state_known_ || cursor_state_ == CursorShape::kHidden;
  if (want == CursorShape::kHidden) {
    if (path_.cursor != CursorControl::kNone) out = Put(out, kHideCursor);
  } else {
    if (path_.cursor == CursorControl::kXterm)
      out = Put(out, want == CursorShape::kUnderline ? "\x1b[3 q" : "\x1b[1 q");  // blinking
    if (path_.cursor == CursorControl::kLinux)
      out = Put(out, want == CursorShape::kUnderline ? "\x1b[?2c"
                     : want == CursorShape::kHalf    ? "\x1b[?4c"
                                                     : "\x1b[?6c");
    if (was_hidden && path_.cursor != CursorControl::kNone) out = Put(out, kShowCursor);
  }
  cursor_state_known_ = true;
  cursor_state_ = want;
  return out;
}

void ScreenRenderer::Flush(const TermView& view, std::string& out) {
  // Written straight after what `out` holds, inside a synchronized update
  // that is taken out again when no cell changed.
  const size_t start = out.size();
  constexpr std::string_view kBegin = kBeginUpdate;
  if (path_.synchronized_updates) out += kBegin;
  const size_t body = out.size();
  palette_.Sync(view.palette, view.palette_used, out);
  frame_.resize(kScreenBytes);
  char* const begin = frame_.data();
  char* at = begin;
  cells_written = 0;
  cells_skipped = 0;
  cuts_.clear();
  cut_cells_.clear();
  before_valid_ = valid_;
  FindChanged(view);
  PlanTurns(view);
  // The cells go to `out` after what it holds now: a cut is an offset there.
  const size_t cells_at = out.size();
  size_t last_cut = cells_at;
  const size_t last = static_cast<size_t>(rows_ * kColumns - 1);
  for (size_t step = 0; step < changed_count_; ++step) {
    const size_t i = changed_[step];
    const int row = static_cast<int>(i) / kColumns, col = static_cast<int>(i) % kColumns;
    const TermCell& want = view.cells[i];
    if (path_.last_cell_scrolls && i == last) {
      at = PutLastCell(view, at);
    } else {
      if (!cursor_known_ || cur_row_ != row || cur_col_ != col) at = MoveTo(view, row, col, at);
      at = PutCell(want, may_turn_ && turns_[i], at);
    }
    const size_t written = cells_at + static_cast<size_t>(at - begin);
    if (written - last_cut >= kCutBytes && i + 1 < last + 1) {
      if (cuts_.empty()) cut_step_ = step + 1;
      last_cut = written;
      cuts_.push_back(last_cut);
      cut_cells_.push_back(i + 1);
    }
    if (!cuts_.empty()) before_[step] = shown_.cells[i];
    shown_.cells[i] = want;
  }
  cells_written = static_cast<int>(changed_count_);
  cells_skipped = rows_ * kColumns - cells_written;
  if (out.size() == body && at == begin && valid_ && CursorSame(view)) {
    out.resize(start);
    return;
  }
  at = PlaceCursor(view, at);
  // Room for the frame's end too, so that `out` grows once.
  out.reserve(out.size() + static_cast<size_t>(at - begin) + std::string_view(kEndUpdate).size());
  out.append(begin, static_cast<size_t>(at - begin));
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
