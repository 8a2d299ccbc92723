#include "platform/terminal/screen_view.h"

#include <algorithm>

namespace dos {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kFullBlock = 0xDB;       // █
constexpr uint8_t kLowerHalfBlock = 0xDC;  // ▄
constexpr uint8_t kUpperHalfBlock = 0xDF;  // ▀
constexpr char kRamp[] = " .:-=+*#%@";

bool IsBlank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

int Luma(uint32_t rgb) {
  return static_cast<int>(
      (((rgb >> 16) & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + (rgb & 0xFF) * 114) / 1000);
}

CursorShape ShapeOf(const Picture& p) {
  if (!p.cursor_visible) return CursorShape::kHidden;
  int height = p.cursor_last - p.cursor_first + 1;
  if (height <= 4) return CursorShape::kUnderline;
  return p.cursor_first >= 8 ? CursorShape::kHalf : CursorShape::kBlock;
}

// The text colour (0..15) that shows through a DAC entry; `dark` prefers
// 0..7 and gives the dark twin of a bright colour that only 8..15 have.
int TextColourOf(const Picture& p, uint8_t entry, bool dark) {
  for (int c = 0; c < (dark ? 8 : 16); ++c)
    if (p.colour_entries[static_cast<size_t>(c)] == entry) return c;
  for (int c = 8; c < 16; ++c)
    if (p.colour_entries[static_cast<size_t>(c)] == entry) return dark ? c & 7 : c;
  return dark ? NearestDark8(p.rgb[entry]) : Nearest16(p.rgb[entry]);
}

// The DAC entry most of the sampled pixels of [x0, x1) x [y0, y1) have.
class EntryVote {
 public:
  void Add(const Picture& p, int x0, int x1, int y0, int y1) {
    int sx = std::max(1, (x1 - x0) / 4), sy = std::max(1, (y1 - y0) / 4);
    for (int y = y0; y < y1; y += sy)
      for (int x = x0; x < x1; x += sx) {
        uint8_t e = p.pixels[static_cast<size_t>(y * p.width + x)];
        if (n_ == static_cast<int>(sizeof seen_)) return;  // at most 7 x 7 a half cell
        seen_[n_++] = e;
        if (++count_[e] > best_count_) best_count_ = count_[e], best_ = e;
      }
  }
  uint8_t Winner() {
    for (int i = 0; i < n_; ++i) count_[seen_[i]] = 0;
    n_ = 0;
    best_count_ = 0;
    return best_;
  }

 private:
  uint8_t count_[256] = {};
  uint8_t seen_[128] = {};
  int n_ = 0, best_count_ = 0;
  uint8_t best_ = 0;
};

// Palette modes: the cell's code is a slot the screen uses.
void Use(const ViewStyle& style, TermView& view, uint32_t code) {
  if (IsPaletteMode(style.colours) && code != kAnyColour) view.palette_used.set(code & 255);
}

// With iCE colour (16 colours) the blink attribute gives the bright
// backgrounds, and nothing blinks.
void ComposeText(const Picture& p, const ViewStyle& style, TermView& view) {
  for (size_t i = 0; i < kCells; ++i) {
    const PictureCell& c = p.cells[i];
    TermCell& cell = view.cells[i];
    cell.ch = c.ch;
    cell.blink = c.blink;
    const bool blank = IsBlank(c.ch);
    switch (style.colours) {
      case ColourMode::kPalette256:
        cell.fg = blank ? kAnyColour : c.fg;
        cell.bg = c.bg;
        break;
      case ColourMode::kPalette16:
        cell.fg = blank ? kAnyColour : static_cast<uint32_t>(TextColourOf(p, c.fg, false));
        cell.bg = static_cast<uint32_t>(TextColourOf(p, c.bg, !style.ice_colour));
        if (style.ice_colour) cell.blink = cell.bg >= 8;
        break;
      default: {
        CellCodes codes =
            ReduceColours(style.colours, blank ? kAnyColour : p.rgb[c.fg], p.rgb[c.bg]);
        cell.fg = codes.fg;
        cell.bg = codes.bg;
        if (!codes.fg_visible) cell.ch = kBlank;
        if (style.colours == ColourMode::k16 && style.ice_colour) {
          cell.bg = static_cast<uint32_t>(Nearest16(p.rgb[c.bg]));
          cell.blink = cell.bg >= 8;
        }
        break;
      }
    }
    Use(style, view, cell.fg);
    Use(style, view, cell.bg);
  }
  if (style.colours == ColourMode::kPalette256)
    for (size_t i = 0; i < 256; ++i) view.palette[i] = p.rgb[i];
  if (style.colours == ColourMode::kPalette16)
    for (size_t c = 0; c < 16; ++c) view.palette[c] = p.rgb[p.colour_entries[c]];
  view.cursor = ShapeOf(p);
  view.cursor_x = p.cursor_x;
  view.cursor_y = p.cursor_y;
}

// A cell of two half cells with the DAC entries `up` and `down`.
TermCell HalfBlocks(const Picture& p, ColourMode mode, uint8_t up, uint8_t down) {
  TermCell cell;
  uint32_t u, d;
  if (mode == ColourMode::kPalette256) {
    u = up, d = down;
  } else if (mode == ColourMode::k16 || mode == ColourMode::kPalette16) {
    // Only the dark colours can be backgrounds: a bright one goes in front.
    u = static_cast<uint32_t>(Nearest16(p.rgb[up]));
    d = static_cast<uint32_t>(Nearest16(p.rgb[down]));
    if (u == d) {
      cell.ch = u < 8 ? kBlank : kFullBlock;
      cell.fg = u < 8 ? kAnyColour : u;
      cell.bg = u < 8 ? u : static_cast<uint32_t>(NearestDark8(p.rgb[down]));
      return cell;
    }
    if (d >= 8 && u < 8) {
      cell.ch = kLowerHalfBlock;
      cell.fg = d;
      cell.bg = u;
      return cell;
    }
    cell.ch = kUpperHalfBlock;
    cell.fg = u;
    cell.bg = d < 8 ? d : static_cast<uint32_t>(NearestDark8(p.rgb[down]));
    return cell;
  } else {
    u = ReduceColours(mode, p.rgb[up], 0).fg;
    d = ReduceColours(mode, p.rgb[down], p.rgb[down]).bg;
  }
  if (u == d) {
    cell.ch = kBlank;
    cell.bg = d;
  } else {
    cell.ch = kUpperHalfBlock;
    cell.fg = u;
    cell.bg = d;
  }
  return cell;
}

// A cell in one colour (the DAC entry `e`): a blank on it, or in monochrome
// a character of the ramp.
TermCell Block(const Picture& p, ColourMode mode, uint8_t e) {
  TermCell cell;
  switch (mode) {
    case ColourMode::kPalette256: cell.bg = e; break;
    case ColourMode::kPalette16:
    case ColourMode::k16: cell.bg = static_cast<uint32_t>(NearestDark8(p.rgb[e])); break;
    case ColourMode::kMono: {
      int level = Luma(p.rgb[e]) * static_cast<int>(sizeof kRamp - 1) / 256;
      cell.ch = static_cast<uint8_t>(kRamp[level]);
      cell.fg = cell.ch == kBlank ? kAnyColour : kMonoNormal;
      cell.bg = kMonoPlain;
      break;
    }
    default: cell.bg = ReduceColours(mode, p.rgb[e], p.rgb[e]).bg; break;
  }
  return cell;
}

void ComposeGraphics(const Picture& p, const ViewStyle& style, TermView& view) {
  const bool halves = style.half_blocks && style.colours != ColourMode::kMono;
  EntryVote vote;
  for (int row = 0; row < kRows; ++row) {
    int y0 = row * 2 * p.height / (2 * kRows);
    int ym = (row * 2 + 1) * p.height / (2 * kRows);
    int y1 = (row * 2 + 2) * p.height / (2 * kRows);
    for (int col = 0; col < kColumns; ++col) {
      int x0 = col * p.width / kColumns, x1 = (col + 1) * p.width / kColumns;
      TermCell& cell = view.cells[static_cast<size_t>(row * kColumns + col)];
      if (halves) {
        vote.Add(p, x0, x1, y0, ym);
        uint8_t up = vote.Winner();
        vote.Add(p, x0, x1, ym, y1);
        uint8_t down = vote.Winner();
        cell = HalfBlocks(p, style.colours, up, down);
      } else {
        vote.Add(p, x0, x1, y0, ym);
        vote.Add(p, x0, x1, ym, y1);
        cell = Block(p, style.colours, vote.Winner());
      }
      Use(style, view, cell.fg);
      Use(style, view, cell.bg);
    }
  }
  if (style.colours == ColourMode::kPalette256)
    for (size_t i = 0; i < 256; ++i) view.palette[i] = p.rgb[i];
  // The console's sixteen slots cannot hold a picture's colours: they hold
  // the PC's standard ones, which the cells are drawn in.
  if (style.colours == ColourMode::kPalette16)
    for (int c = 0; c < 16; ++c) view.palette[static_cast<size_t>(c)] = TextColourRgb(c);
  view.cursor = CursorShape::kHidden;
}

}  // namespace

void ComposeView(const Picture& picture, const ViewStyle& style, TermView& view) {
  view.palette_used.reset();
  if (picture.text) {
    ComposeText(picture, style, view);
  } else {
    ComposeGraphics(picture, style, view);
  }
}

bool RowUsed(const Picture& p, int row) {
  if (!p.text) return true;
  for (int col = 0; col < kColumns; ++col) {
    const PictureCell& c = p.cells[static_cast<size_t>(row * kColumns + col)];
    if (!IsBlank(c.ch) || p.rgb[c.bg] != 0) return true;
  }
  return false;
}

int LastUsedRow(const Picture& p) {
  for (int row = kRows - 1; row >= 0; --row)
    if (RowUsed(p, row)) return row;
  return -1;
}

}  // namespace dos
