// Turns screen views into the bytes that bring a terminal up to date, on one
// output path (output_path.h).
//
// The renderer keeps a copy of what the terminal shows. A flush compares the
// new view with it cell by cell, on the codes that would be sent, and writes
// only the cells that changed: the cursor is moved only where the next
// changed cell is not where the terminal cursor already stands (a short gap
// of unchanged cells in the same colours is written over instead when that
// is shorter than a move), and SGR codes are sent only when they differ from
// the terminal's current ones. Where any colour can be a background, a half
// block may be written the other way up (▄ for ▀, colours swapped): the way
// up of each changed cell is chosen over the whole frame, for the fewest
// bytes of colour codes (a cell whose colour stays for the next one keeps
// it in the slot that one needs it in). In the palette modes the slots the view uses
// are brought up to date first, so that a fade changes slots and no cells.
// Where the terminal has it, the update is wrapped in synchronized-update
// mode (DEC 2026) so that it shows at once. When nothing changed, nothing is
// written.
//
// A flush notes the points of its bytes where the terminal is between two
// cells (about every kCutBytes), where a slow link may cut the frame: what
// the terminal did not get of it is then written again at the next flush.
//
// No byte of the screen reaches the terminal as a control code: every cell is
// written in the path's glyph encoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/output_path.h"
#include "platform/terminal/screen_view.h"
#include "platform/terminal/terminal_palette.h"

namespace dos {

class ScreenRenderer {
 public:
  explicit ScreenRenderer(const OutputPath& path = {})
      : path_(path),
        may_turn_(BackgroundsAsForegrounds(path.colours) && HasHalfBlocks(path.glyphs)),
        palette_(path.colours, path.palette16_osc4) {}

  const OutputPath& Path() const { return path_; }

  // The terminal's contents, colours and cursor are unknown (at start, after
  // a clear or a resize): the next flush repaints everything. `palette`: its
  // palette slots are unknown too.
  void Invalidate(bool palette = false);

  // The terminal shows the view's first `rows` rows (24 in a terminal of 24
  // rows, view_window.h); the rest are not written.
  void SetRows(int rows);
  int Rows() const { return rows_; }
  // Appends to `out` what turns the terminal's contents into `view`.
  void Flush(const TermView& view, std::string& out);

  // The offsets into the last flush's `out` where it may be cut.
  const std::vector<size_t>& Cuts() const { return cuts_; }
  // The terminal got the last flush's bytes up to `offset` (0 or one of its
  // cuts) and no more: the cells after it show what they showed before, and
  // `out` gets what closes the frame there.
  void CutAt(size_t offset, std::string& out);

  // What the terminal shows, as far as this renderer wrote it.
  const TermView& Shown() const { return shown_; }
  // The palette slots it set since the start.
  const std::bitset<256>& PaletteTouched() const { return palette_.Touched(); }

  // Counts of the last flush.
  int cells_written = 0;
  int cells_skipped = 0;

 private:
  // Whether a half block goes out the other way up (▄ for ▀, its colours
  // swapped), and the glyph it goes out as.
  bool TurnedOver(const TermCell& c) const;
  bool MayTurn(const TermCell& c) const;
  uint8_t GlyphToWrite(const TermCell& c) const;
  bool WritesWithoutSgr(const TermCell& c) const;
  // The cells of `view` that the flush writes (those that differ from what
  // is shown, or all of them), in order, into changed_.
  void FindChanged(const TermView& view);
  // Chooses the way up of each of them, into turns_.
  void PlanTurns(const TermView& view);
  // The cells and the cursor are written into frame_, which has room for a
  // whole screen of them; each step gives the end of what it wrote.
  char* MoveTo(const TermView& view, int row, int col, char* out);
  char* PutCell(const TermCell& c, bool turned, char* out);
  char* PutLastCell(const TermView& view, char* out);
  char* PlaceCursor(const TermView& view, char* out);
  bool CursorSame(const TermView& view) const;

  static constexpr size_t kCutBytes = 512;

  OutputPath path_;
  bool may_turn_;  // any colour can be a background, and the glyphs have both halves
  int rows_ = kRows;
  // The last flush's cuts, the first cell after each, and the cells it wrote
  // as they were before it (of each step from the one after the first cut
  // on, the cell of changed_ at that step).
  std::vector<size_t> cuts_;
  std::vector<size_t> cut_cells_;
  std::array<TermCell, kCells> before_{};
  size_t cut_step_ = 0;
  bool before_valid_ = false;
  PaletteSlots palette_;
  TermView shown_;
  bool valid_ = false;
  SgrState sgr_;
  bool cursor_known_ = false;  // the terminal cursor stands at cur_row_, cur_col_
  bool row_end_ = false;       // it stands after the last column of cur_row_
  int cur_row_ = 0, cur_col_ = 0;
  bool cursor_state_known_ = false;
  CursorShape cursor_state_ = CursorShape::kHidden;
  std::vector<char> frame_;
  std::array<uint16_t, kCells> changed_{};  // the cells the current flush writes
  size_t changed_count_ = 0;
  std::array<bool, kCells> turns_{};  // the plan of the current flush, for those cells
  struct TurnStep {
    SgrState state;
    size_t bytes = 0;
  };
  std::array<uint8_t, kCells> links_{};  // each written cell's two ways back (PlanTurns)
  // PlanTurns' two commonest steps, on the states kept in locals.
  struct Ways {
    uint32_t fg[2], bg[2];
    size_t bytes[2];
    int n;
  };
  static void StepBothWays(ColourMode mode, const TermCell& c, Ways& w, uint8_t& links);
  static void StepBlank(ColourMode mode, const TermCell& c, Ways& w, uint8_t& links);
  size_t StepPicture(const TermView& view, size_t step, std::array<TurnStep, 2>& now, int& n);
};

}  // namespace dos
