#include "platform/terminal/screen_view.h"

#include "platform/terminal/half_cells.h"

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
int TextColourOf(const Picture& p, PaletteCodes& codes, uint8_t entry, bool dark) {
  for (int c = 0; c < (dark ? 8 : 16); ++c)
    if (p.colour_entries[static_cast<size_t>(c)] == entry) return c;
  for (int c = 8; c < 16; ++c)
    if (p.colour_entries[static_cast<size_t>(c)] == entry) return dark ? c & 7 : c;
  return dark ? codes.NearestDark8(entry) : codes.Nearest16(entry);
}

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
        cell.fg =
            blank ? kAnyColour : static_cast<uint32_t>(TextColourOf(p, view.codes, c.fg, false));
        cell.bg = static_cast<uint32_t>(TextColourOf(p, view.codes, c.bg, !style.ice_colour));
        if (style.ice_colour) cell.blink = cell.bg >= 8;
        break;
      default: {
        CellCodes codes = view.codes.Reduce(style.colours, blank ? -1 : c.fg, c.bg);
        cell.fg = codes.fg;
        cell.bg = codes.bg;
        if (!codes.fg_visible) cell.ch = kBlank;
        if (style.colours == ColourMode::k16 && style.ice_colour) {
          cell.bg = static_cast<uint32_t>(view.codes.Nearest16(c.bg));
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

// A cell of two half cells with the DAC entries `up` and `down`, in 16
// colours, where only the dark ones can be backgrounds: a bright one goes
// in front.
TermCell HalfBlocks16(PaletteCodes& codes, uint8_t up, uint8_t down) {
  TermCell cell;
  const uint32_t u = static_cast<uint32_t>(codes.Nearest16(up));
  const uint32_t d = static_cast<uint32_t>(codes.Nearest16(down));
  if (u == d) {
    cell.ch = u < 8 ? kBlank : kFullBlock;
    cell.fg = u < 8 ? kAnyColour : u;
    cell.bg = u < 8 ? u : static_cast<uint32_t>(codes.NearestDark8(down));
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
  cell.bg = d < 8 ? d : static_cast<uint32_t>(codes.NearestDark8(down));
  return cell;
}

// Half blocks on the paths where any code can be either half, each entry
// one code (`code_of`): a blank where both halves are the same, else an
// upper half block.
template <typename CodeOf>
void HalfBlocks(const CellEntries& entries, CodeOf code_of, TermView& view) {
  for (size_t row = 0; row < kRows; ++row) {
    const uint8_t* ups = &entries.halves[row * 2 * kColumns];
    const uint8_t* downs = ups + kColumns;
    TermCell* cells = &view.cells[row * kColumns];
    for (size_t col = 0; col < kColumns; ++col) {
      const uint32_t u = code_of(ups[col]), d = code_of(downs[col]);
      TermCell& cell = cells[col];
      cell.blink = false;
      cell.ch = u == d ? kBlank : kUpperHalfBlock;
      cell.fg = u == d ? kAnyColour : u;
      cell.bg = d;
    }
  }
}

// A cell in one colour (the DAC entry `e`): a blank on it, or in monochrome
// a character of the ramp.
TermCell Block(PaletteCodes& codes, ColourMode mode, uint8_t e) {
  TermCell cell;
  switch (mode) {
    case ColourMode::kPalette256: cell.bg = e; break;
    case ColourMode::kPalette16:
    case ColourMode::k16: cell.bg = static_cast<uint32_t>(codes.NearestDark8(e)); break;
    case ColourMode::kMono: {
      int level = Luma(codes.Rgb(e)) * static_cast<int>(sizeof kRamp - 1) / 256;
      cell.ch = static_cast<uint8_t>(kRamp[level]);
      cell.fg = cell.ch == kBlank ? kAnyColour : kMonoNormal;
      cell.bg = kMonoPlain;
      break;
    }
    default: cell.bg = codes.Reduce(mode, e, e).bg; break;
  }
  return cell;
}

void ComposeGraphics(const Picture& p, const ViewStyle& style, TermView& view) {
  const bool halves = style.half_blocks && style.colours != ColourMode::kMono;
  const CellEntries& entries = view.entries.For(p);
  if (halves && BackgroundsAsForegrounds(style.colours)) {
    PaletteCodes& codes = view.codes;
    switch (style.colours) {
      case ColourMode::kTrueColour:
        HalfBlocks(
            entries, [&codes](uint8_t e) { return codes.Rgb(e); }, view);
        break;
      case ColourMode::k256:
        HalfBlocks(
            entries, [&codes](uint8_t e) { return static_cast<uint32_t>(codes.Xterm256(e)); },
            view);
        break;
      default:  // kPalette256: the entries are the slots
        HalfBlocks(
            entries, [](uint8_t e) { return uint32_t{e}; }, view);
        for (uint8_t e : entries.halves) view.palette_used.set(e);
        for (size_t i = 0; i < 256; ++i) view.palette[i] = p.rgb[i];
        break;
    }
    view.cursor = CursorShape::kHidden;
    return;
  }
  for (size_t i = 0; i < kCells; ++i) {
    TermCell& cell = view.cells[i];
    if (halves) {  // 16 colours
      const size_t up = (i / kColumns) * 2 * kColumns + i % kColumns;
      cell = HalfBlocks16(view.codes, entries.halves[up], entries.halves[up + kColumns]);
    } else {
      cell = Block(view.codes, style.colours, entries.wholes[i]);
    }
    Use(style, view, cell.fg);
    Use(style, view, cell.bg);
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
  view.codes.Use(picture.rgb);
  if (picture.text) {
    ComposeText(picture, style, view);
  } else {
    ComposeGraphics(picture, style, view);
  }
}

void ComposeViewOf(const Machine& m, PictureSource& source, Picture& picture,
                   const ViewStyle& style, TermView& view) {
  switch (source.Compare(m)) {
    case PictureSource::Change::kNone: break;
    case PictureSource::Change::kPalette:
      // The pixels stay, and with their number the half cells' entries.
      ComposePalette(m, picture);
      ComposeView(picture, style, view);
      source.KeepPalette(m);
      break;
    case PictureSource::Change::kMore:
      ComposePicture(m, picture);
      ComposeView(picture, style, view);
      source.Keep(m);
      break;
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
