// The terminal renderer: what a terminal shows after the bytes of each flush
// on each output path (checked with a small model of a terminal), and how
// many bytes a flush costs.
#include "platform/terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/machine.h"
#include "tests/platform/terminal/vt_model.h"

namespace {

using dos::ColourMode;
using dos::CursorControl;
using dos::GlyphEncoding;
using dos::kColumns;
using dos::kRows;

constexpr int kLinuxSlotOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

struct PathCase {
  const char* name;
  dos::OutputPath path;
};

const PathCase kPaths[] = {
    {"TrueColourXterm",
     {ColourMode::kTrueColour, GlyphEncoding::kUtf8, CursorControl::kXterm, true}},
    {"Colours256", {ColourMode::k256, GlyphEncoding::kUtf8, CursorControl::kXterm, true}},
    {"Colours16Ascii", {ColourMode::k16, GlyphEncoding::kAscii, CursorControl::kNone, false}},
    {"MonoVt220", {ColourMode::kMono, GlyphEncoding::kUtf8, CursorControl::kVisibility, false}},
    {"MonoVt100Ascii", {ColourMode::kMono, GlyphEncoding::kAscii, CursorControl::kNone, false}},
    {"XtermPalette", {ColourMode::kPalette256, GlyphEncoding::kUtf8, CursorControl::kXterm, true}},
    {"LinuxPalette", {ColourMode::kPalette16, GlyphEncoding::kUtf8, CursorControl::kLinux, false}},
};

char32_t GlyphOf(GlyphEncoding e, uint8_t ch) {
  return e == GlyphEncoding::kAscii ? static_cast<char32_t>(dos::kAsciiGlyph[ch])
                                    : dos::kCp437Glyph[ch];
}

class Renderer : public testing::Test {
 protected:
  void Use(const dos::OutputPath& path) {
    dos::ResetMachine();
    m = std::make_unique<dos::Machine>(dos::M());
    renderer = dos::ScreenRenderer(path);
    vt = std::make_unique<vt::Model>(path);
    style = {path.colours, dos::HasHalfBlocks(path.glyphs)};
  }
  void SetUp() override { Use(kPaths[0].path); }

  // Flushes the machine's screen into the model and returns the bytes
  // written. `cut`: the terminal gets them only up to that one of the
  // flush's cuts (counted from 1) and what closes the frame there.
  size_t Flush(size_t cut = 0) {
    dos::Picture picture;
    dos::ComposePicture(*m, picture);
    dos::ComposeView(picture, style, view);
    std::string out;
    renderer.Flush(view, out);
    was_cut = cut > 0 && cut <= renderer.Cuts().size();
    if (was_cut) {
      out.resize(renderer.Cuts()[cut - 1]);
      renderer.CutAt(out.size(), out);
    }
    vt->Feed(out);
    written = out;
    return out.size();
  }

  void ExpectModelShowsView(const std::string& when) {
    const dos::OutputPath& path = renderer.Path();
    ASSERT_TRUE(vt->faults.empty()) << when << ": " << vt->faults.front();
    for (int i = 0; i < dos::kCells; ++i) {
      dos::TermCell want = view.cells[static_cast<size_t>(i)];
      vt::Model::Codes got = vt->CodesAt(i);
      // A half block may have been written the other way up.
      if (want.ch == 0xDF && got.glyph == U'\u2584') std::swap(want.fg, want.bg), want.ch = 0xDC;
      ASSERT_EQ(got.glyph, GlyphOf(path.glyphs, want.ch)) << when << " cell " << i;
      ASSERT_EQ(got.bg, want.bg) << when << " cell " << i;
      if (want.fg != dos::kAnyColour) {
        ASSERT_EQ(got.fg, want.fg) << when << " cell " << i;
      }
      ASSERT_EQ(got.blink, want.blink) << when << " cell " << i;
    }
    // The palette slots the cells use hold the colours the view asks for.
    for (size_t slot = 0; slot < 256; ++slot) {
      if (!view.palette_used[slot] || !dos::IsPaletteMode(path.colours)) continue;
      size_t at = path.colours == ColourMode::kPalette16 ? kLinuxSlotOfPc[slot] : slot;
      ASSERT_EQ(vt->palette[at], view.palette[slot]) << when << " slot " << slot;
    }
    if (path.cursor == CursorControl::kNone) return;
    if (view.cursor != dos::CursorShape::kHidden) {
      EXPECT_TRUE(vt->cursor_visible) << when;
      EXPECT_EQ(vt->row, view.cursor_y) << when;
      EXPECT_EQ(vt->col, view.cursor_x) << when;
    } else {
      EXPECT_FALSE(vt->cursor_visible) << when;
    }
  }

  void Put(int col, int row, uint8_t ch, uint8_t attr) {
    m->cells[static_cast<size_t>(2 * (row * kColumns + col))] = ch;
    m->cells[static_cast<size_t>(2 * (row * kColumns + col) + 1)] = attr;
  }

  // A screen like the magazine's: coloured text on every row, a box around it.
  void FillLikeAnArticle() {
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        uint8_t ch = static_cast<uint8_t>('a' + (row * 7 + col) % 26);
        if (col % 9 == 8) ch = ' ';
        if (row == 0 || row == kRows - 1) ch = 0xCD;     // ═
        if (col == 0 || col == kColumns - 1) ch = 0xBA;  // ║
        Put(col, row, ch, static_cast<uint8_t>(row < 3 ? 0x1F : 0x07 + (col / 20)));
      }
  }

  std::unique_ptr<dos::Machine> m;
  bool was_cut = false;
  std::string written;  // the last flush's bytes
  dos::TermView view;
  dos::ViewStyle style;
  dos::ScreenRenderer renderer;
  std::unique_ptr<vt::Model> vt;
};

class EveryPath : public Renderer, public testing::WithParamInterface<PathCase> {};

// Random changes of cells, DAC entries, the cursor and the mode: after each
// flush the terminal shows the view, whatever was written before, also
// when the flush before was cut (a key on a slow link) at one of its cuts.
TEST_P(EveryPath, TerminalShowsEveryChangeAfterEachFlush) {
  Use(GetParam().path);
  std::mt19937 rng(1996);
  int cut_rounds = 0;
  FillLikeAnArticle();
  Flush();
  ExpectModelShowsView("first flush");
  for (int round = 0; round < 300; ++round) {
    if (round % 100 == 60) m->mode = dos::kMode13h;  // twenty rounds of pictures
    if (round % 100 == 80) m->mode = dos::kModeText;
    if (m->mode == dos::kMode13h) {
      for (int k = 0; k < 4000; ++k) m->frame[rng() % 64000] = static_cast<uint8_t>(rng() % 24);
    } else {
      int changes = static_cast<int>(rng() % 40);
      for (int k = 0; k < changes; ++k)
        Put(static_cast<int>(rng() % kColumns), static_cast<int>(rng() % kRows),
            static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
    }
    if (rng() % 4 == 0) {
      size_t entry = m->mode == dos::kModeText ? m->attrc[rng() % 16] : rng() % 24;
      m->dac[entry] = {static_cast<uint8_t>(rng() % 64), static_cast<uint8_t>(rng() % 64),
                       static_cast<uint8_t>(rng() % 64)};
    }
    if (rng() % 4 == 0) {
      m->cursor_x = static_cast<int>(rng() % kColumns);
      m->cursor_y = static_cast<int>(rng() % kRows);
    }
    if (rng() % 16 == 0) {
      const uint16_t shapes[] = {0x2000, 0x0607, 0x0407, 0x0007};
      m->cursor_shape = shapes[rng() % 4];
    }
    if (rng() % 50 == 0) renderer.Invalidate();
    if (rng() % 3 == 0) {
      Flush(1 + rng() % 8);
      cut_rounds += was_cut;
      if (was_cut) continue;  // its rest is drawn with the next flush
    }
    Flush();
    ExpectModelShowsView("round " + std::to_string(round));
  }
  EXPECT_GE(cut_rounds, 5) << "the pictures' flushes were cut";
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryPath, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<PathCase>& i) { return i.param.name; });

TEST_F(Renderer, BytesForFullRepaintOneCellAndNoChange) {
  FillLikeAnArticle();
  size_t full = Flush();
  Put(40, 12, 'X', 0x0E);
  size_t one = Flush();
  EXPECT_EQ(renderer.cells_written, 1);
  size_t none = Flush();
  std::printf("terminal bytes: full repaint %zu, one changed cell %zu, no change %zu\n", full, one,
              none);
  EXPECT_GT(full, 4000u);
  EXPECT_LT(one * 50, full);
  EXPECT_LE(one, 48u);
  EXPECT_EQ(none, 0u);
  ExpectModelShowsView("after the three flushes");
}

TEST_F(Renderer, DacChangeRewritesTheCellsThatUseTheEntry) {
  for (int col = 0; col < 10; ++col) Put(col, 5, 'B', 0x01);  // blue on black
  for (int col = 0; col < 10; ++col) Put(col, 6, 'w', 0x07);
  for (int col = 0; col < 5; ++col) Put(col, 7, ' ', 0x10);  // blank on blue
  Flush();
  m->dac[m->attrc[1]] = {63, 0, 0};
  Flush();
  EXPECT_EQ(renderer.cells_written, 15);
  ExpectModelShowsView("after the DAC change");
  EXPECT_EQ(vt->grid[5 * kColumns].fg, 0xFF0000u);
}

// In the palette paths a DAC change is a change of slots: no cell is written
// again, and only the slots the screen uses are sent.
TEST_F(Renderer, PalettePathsChangeSlotsNotCells) {
  for (const PathCase& c : {kPaths[5], kPaths[6]}) {
    Use(c.path);
    FillLikeAnArticle();
    Flush();
    m->dac[m->attrc[1]] = {63, 0, 0};    // used (the blue rows)
    m->dac[m->attrc[13]] = {63, 63, 0};  // not used on this screen
    size_t bytes = Flush();
    EXPECT_EQ(renderer.cells_written, 0) << c.name;
    EXPECT_LT(bytes, 40u) << c.name;
    ExpectModelShowsView(c.name);
    for (int slot = 0; slot < 256; ++slot)
      if (slot != (c.path.colours == ColourMode::kPalette16 ? 4 : 1)) {
        EXPECT_NE(vt->palette[static_cast<size_t>(slot)], 0xFFFF00u) << c.name << " " << slot;
      }
  }
}

// Frames are compared on the codes that are sent: a DAC change that gives
// the same codes writes nothing.
TEST_F(Renderer, ChangeThatSendsTheSameCodesWritesNothing) {
  Use(kPaths[1].path);  // 256 colours
  FillLikeAnArticle();
  Flush();
  dos::Rgb6& grey = m->dac[m->attrc[7]];
  grey.r = static_cast<uint8_t>(grey.r + 1);  // light grey a shade redder
  EXPECT_EQ(Flush(), 0u);
}

TEST_F(Renderer, EveryByteIsDrawnAsItsGlyph) {
  for (const PathCase& c : {kPaths[0], kPaths[2]}) {
    Use(c.path);
    for (int i = 0; i < 256; ++i) Put(i % kColumns, i / kColumns, static_cast<uint8_t>(i), 0x07);
    Flush();
    ExpectModelShowsView(c.name);  // no raw control byte, nothing but ASCII on the ASCII path
  }
  EXPECT_EQ(vt->grid[0xCE].glyph, U'+');  // ╬ in ASCII
  Use(kPaths[0].path);
  for (int i = 0; i < 256; ++i) Put(i % kColumns, i / kColumns, static_cast<uint8_t>(i), 0x07);
  Flush();
  EXPECT_EQ(vt->grid[27].glyph, U'\u2190');  // 1Bh (Esc) shows as its arrow
  EXPECT_EQ(vt->grid[0xCE].glyph, U'\u256C');
}

TEST_F(Renderer, CursorOnlyChangeMovesTheCursorAndHidingIt) {
  FillLikeAnArticle();
  Flush();
  m->cursor_x = 10, m->cursor_y = 3;
  size_t moved = Flush();
  EXPECT_GT(moved, 0u);
  EXPECT_LT(moved, 40u);
  EXPECT_EQ(renderer.cells_written, 0);
  ExpectModelShowsView("cursor moved");
  m->cursor_shape = 0x2000;
  Flush();
  ExpectModelShowsView("cursor hidden");
}

// The normal cursor is an underline; a half-height one (nodequest's other
// mode) differs from it: a block, or the console's lower half.
TEST_F(Renderer, CursorShapesDifferWhereTheTerminalCanShowThem) {
  struct Case {
    size_t path;
    uint16_t shape;
    const char* shown;
  } cases[] = {
      {0, 0x0607, "underline"}, {0, 0x0407, "block"}, {0, 0x0007, "block"},
      {6, 0x0607, "underline"}, {6, 0x0407, "half"},  {6, 0x0007, "block"},
  };
  for (const Case& c : cases) {
    Use(kPaths[c.path].path);
    m->cursor_shape = c.shape;
    Flush();
    EXPECT_EQ(vt->cursor_shape, c.shown) << kPaths[c.path].name << " " << std::hex << c.shape;
    ExpectModelShowsView(kPaths[c.path].name);
  }
}

TEST_F(Renderer, BlinkingAttributeUsesSgrBlink) {
  Put(3, 3, '*', 0x8E);
  Flush();
  EXPECT_TRUE(vt->grid[3 * kColumns + 3].blink);
  EXPECT_FALSE(vt->grid[3 * kColumns + 4].blink);
  ExpectModelShowsView("blink");
}

// Monochrome: the highlight bar (white on red) and a status row (on blue)
// are reverse video, bright text bold, plain text plain.
TEST_F(Renderer, MonochromeKeepsBarsVisible) {
  Use(kPaths[3].path);
  Put(0, 0, 'N', 0x4F);  // white on red
  Put(0, 1, 'S', 0x1E);  // yellow on blue
  Put(0, 2, 'n', 0x07);  // light grey on black
  Put(0, 3, 'Y', 0x0E);  // yellow on black
  Put(0, 4, 'd', 0x08);  // dark grey on black
  Put(0, 5, 'x', 0x00);  // black on black: nothing to see
  Flush();
  ExpectModelShowsView("mono");
  EXPECT_TRUE(vt->grid[0].reverse);
  EXPECT_TRUE(vt->grid[kColumns].reverse);
  EXPECT_FALSE(vt->grid[2 * kColumns].reverse || vt->grid[2 * kColumns].bold);
  EXPECT_TRUE(vt->grid[3 * kColumns].bold);
  EXPECT_FALSE(vt->grid[4 * kColumns].bold);
  EXPECT_EQ(vt->grid[4 * kColumns].glyph, U'd');
  EXPECT_EQ(vt->grid[5 * kColumns].glyph, U' ');
}

// Mode 13h: each half cell shows the entry of the half-cell rule: the
// background of red over blue, and a single white pixel where one lies.
TEST_F(Renderer, Mode13hShowsHalfBlocksOfTheChosenEntries) {
  m->mode = dos::kMode13h;
  m->dac[1] = {0, 0, 42};
  m->dac[4] = {42, 0, 0};
  m->dac[15] = {63, 63, 63};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) m->frame[y * 320 + x] = (y % 8) < 4 ? 4 : 1;  // red over blue
  m->frame[1 + 320 * 2] = 15;  // one of the upper half's 16 pixels white
  Flush();
  ExpectModelShowsView("mode 13h");
  EXPECT_EQ(vt->grid[0].glyph, U'\u2580');
  EXPECT_EQ(vt->grid[0].fg, 0xFFFFFFu);
  EXPECT_EQ(vt->grid[0].bg, 0x0000AAu);
  EXPECT_EQ(vt->grid[1].fg, 0xAA0000u);
  m->frame[1 + 320 * 2] = 4;
  Flush();
  EXPECT_EQ(vt->grid[0].fg, 0xAA0000u);
  EXPECT_FALSE(vt->cursor_visible);
}

// Where a picture has the same entry above and below, the cell is a blank in
// that colour; the 16-colour path puts a bright colour in front.
TEST_F(Renderer, HalfBlocksFitThePath) {
  auto draw = [&](uint8_t up, uint8_t down) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) m->frame[y * 320 + x] = (y % 8) < 4 ? up : down;
  };
  Use(kPaths[0].path);
  m->mode = dos::kMode13h;
  draw(4, 4);
  Flush();
  EXPECT_EQ(vt->grid[0].glyph, U' ');
  EXPECT_EQ(vt->grid[0].bg, 0xAA0000u);
  Use(kPaths[2].path);  // 16 colours, ASCII: one colour a cell
  m->mode = dos::kMode13h;
  draw(4, 4);
  Flush();
  ExpectModelShowsView("ascii");
  EXPECT_EQ(vt->grid[0].glyph, U' ');
  Use({ColourMode::k16, GlyphEncoding::kUtf8, CursorControl::kNone, false});
  m->mode = dos::kMode13h;
  draw(1, 0x3E);  // blue over yellow (the EGA colours): yellow cannot be a background
  Flush();
  ExpectModelShowsView("16 colours");
  EXPECT_EQ(vt->grid[0].glyph, U'\u2584');
  EXPECT_TRUE(vt->grid[0].bold);
}

// The way up of a half block is chosen for the cells after it too: green
// over white goes out as white under green when the blanks that follow are
// green, so that the background is set once for all of them.
TEST_F(Renderer, HalfBlocksLeaveTheColourTheNextCellsNeed) {
  m->mode = dos::kMode13h;
  m->dac[1] = {0, 0, 42};
  m->dac[2] = {0, 42, 0};
  m->dac[15] = {63, 63, 63};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) m->frame[y * 320 + x] = 2;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) m->frame[y * 320 + x] = 1;  // a blue blank
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) m->frame[y * 320 + x] = 15;  // green over white
  Flush();
  ExpectModelShowsView("mode 13h");
  EXPECT_EQ(vt->grid[1].glyph, U'\u2584');
  size_t backgrounds = 0;
  for (size_t at = written.find("48;2;"); at != std::string::npos;
       at = written.find("48;2;", at + 1))
    ++backgrounds;
  EXPECT_EQ(backgrounds, 2u) << written.substr(0, 120);
}

// The ways up of a row of changed half blocks and blanks (the plasma's
// cells, now and then a letter or a blinking half block among them) give
// the fewest bytes of colour codes that any choice of ways up gives, found
// by trying every choice; from the colours the screen left.
TEST(HalfBlockPlan, ChoosesTheFewestColourCodeBytes) {
  constexpr int kRun = 8;
  constexpr uint32_t kBase = 0x102030;
  std::mt19937 random(26);
  for (ColourMode mode : {ColourMode::kTrueColour, ColourMode::k256}) {
    const std::vector<uint32_t> colours =
        mode == ColourMode::k256 ? std::vector<uint32_t>{17, 160, 231, 9}
                                 : std::vector<uint32_t>{0x000000, 0xFF8000, 0x0A0B0C, kBase};
    for (int trial = 0; trial < 300; ++trial) {
      dos::ScreenRenderer renderer({mode, GlyphEncoding::kUtf8, CursorControl::kXterm, true});
      dos::TermView view;
      for (dos::TermCell& c : view.cells) c.bg = mode == ColourMode::k256 ? 9 : kBase;
      view.cells[1].ch = 0xDF;  // the state the screen leaves has a foreground too
      view.cells[1].fg = colours[random() % colours.size()];
      std::string out;
      renderer.Flush(view, out);
      dos::SgrState start;
      for (size_t i = 0; i < 2; ++i) {
        const dos::TermCell& c = view.cells[i];
        (void)dos::SgrBytes(mode, c.fg, c.bg, false, start);
      }
      const size_t at = 5 * kColumns + 3;
      const dos::TermView before = view;
      for (int k = 0; k < kRun; ++k) {
        dos::TermCell& c = view.cells[at + static_cast<size_t>(k)];
        c.bg = colours[random() % colours.size()];
        c.fg = colours[random() % colours.size()];
        c.ch = c.fg == c.bg || random() % 4 == 0 ? ' ' : 0xDF;
        if (c.ch == ' ') c.fg = dos::kAnyColour;
        // Now and then a cell that may not turn: a letter, a blinking half block.
        const auto other = random() % 10;
        if (other == 0 && c.ch == 0xDF) c.ch = 'A';
        if (other == 1 && c.ch == 0xDF) c.blink = true;
      }
      // The renderer's colour codes: every CSI ... m it wrote.
      out.clear();
      renderer.Flush(view, out);
      size_t written = 0;
      for (size_t p = out.find("\x1b["); p != std::string::npos; p = out.find("\x1b[", p + 1)) {
        size_t e = p + 2;
        while (e < out.size() &&
               (std::isdigit(static_cast<unsigned char>(out[e])) || out[e] == ';'))
          ++e;
        if (e < out.size() && out[e] == 'm') written += e + 1 - p;
      }
      size_t fewest = SIZE_MAX;
      for (int ways = 0; ways < 1 << kRun; ++ways) {
        dos::SgrState s = start;
        size_t bytes = 0;
        for (int k = 0; k < kRun; ++k) {
          const dos::TermCell& c = view.cells[at + static_cast<size_t>(k)];
          if (c == before.cells[at + static_cast<size_t>(k)]) continue;  // not written
          const bool turned = c.ch == 0xDF && !c.blink && (ways >> k & 1);
          bytes += dos::SgrBytes(mode, turned ? c.bg : c.fg, turned ? c.fg : c.bg, c.blink, s);
        }
        fewest = std::min(fewest, bytes);
      }
      ASSERT_EQ(written, fewest) << "trial " << trial;
    }
  }
}

TEST_F(Renderer, BlinkOffGivesBrightBackgrounds) {
  m->attrc[0x10] = 0x04;  // attribute controller: blink off
  Put(3, 3, '*', 0x9E);   // yellow on bright blue
  Flush();
  ExpectModelShowsView("bright background");
  EXPECT_FALSE(vt->grid[3 * kColumns + 3].blink);
  EXPECT_EQ(vt->grid[3 * kColumns + 3].bg, dos::DacRgb(m->dac[m->attrc[9]]));
}

// The other graphics modes: a picture whose upper half is colour 4 and lower
// half colour 1 shows as red over blue cells at the top and bottom.
struct GraphicsCase {
  const char* what;
  int mode;
  void (*draw)(dos::Machine& m);
};

class GraphicsModes : public Renderer, public testing::WithParamInterface<GraphicsCase> {};

TEST_P(GraphicsModes, HalfBlocksShowThePicture) {
  m->mode = GetParam().mode;
  m->dac[m->attrc[1]] = m->dac[1] = {0, 0, 42};
  m->dac[m->attrc[4]] = m->dac[4] = {42, 0, 0};
  GetParam().draw(*m);
  Flush();
  ExpectModelShowsView(GetParam().what);
  EXPECT_EQ(vt->grid[0].glyph, U' ');
  EXPECT_EQ(vt->grid[0].bg, 0xAA0000u) << GetParam().what;
  EXPECT_EQ(vt->grid[24 * kColumns + 79].bg, 0x0000AAu) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Modes, GraphicsModes,
                         testing::Values(GraphicsCase{"mode 12h", dos::kMode12h,
                                                      [](dos::Machine& m) {
                                                        for (int y = 0; y < 480; ++y)
                                                          for (int b = 0; b < 80; ++b)
                                                            m.planes[y < 240 ? 2 : 0][y * 80 + b] =
                                                                0xFF;  // colour 4 / colour 1
                                                      }},
                                         GraphicsCase{"256 x 256", dos::kModeTweaked,
                                                      [](dos::Machine& m) {
                                                        for (int y = 0; y < 256; ++y)
                                                          for (int x = 0; x < 256; ++x)
                                                            m.frame[y * 256 + x] = y < 128 ? 4 : 1;
                                                      }}));

}  // namespace
