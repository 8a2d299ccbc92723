// The magazine's pictures in a terminal. Through every cell path of the
// terminal host and the BBS door, the credits' 1-pixel glyphs and the
// splashes' lettering stay visible as half cells (the half-cell rule,
// half_cells.h), in the right rows, and the palette paths still show one
// DAC entry a half cell. Through the pixel path they are the headless
// frame, scaled to the terminal's cells.
//
// With CELL_PATHS_PICTURES set to a folder, each case also leaves a PNG of
// its half cells there (4 x 4 pixels each), to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/render/picture.h"
#include "platform/render/render.h"
#include "platform/terminal/pixel_path.h"
#include "platform/terminal/screen_view.h"
#include "tests/glixmag/shell/magazine_run.h"
#include "tests/platform/terminal/pixel_reader.h"

namespace glix {
namespace {

using namespace glix::testing;
using dos::ColourMode;

constexpr int kHalves = dos::kColumns * 2 * dos::kRows;
using HalfColours = std::array<uint32_t, kHalves>;

struct CellPath {
  const char* name;
  dos::ViewStyle style;
};

const CellPath kCellPaths[] = {
    {"truecolor", {ColourMode::kTrueColour, true}},
    {"256", {ColourMode::k256, true}},
    {"16", {ColourMode::k16, true}},
    {"xterm-palette", {ColourMode::kPalette256, true}},
    {"linux-palette", {ColourMode::kPalette16, true}},
    {"ascii", {ColourMode::k256, false}},
    {"mono", {ColourMode::kMono, true}},
    {"door", {ColourMode::k16, true, true}},  // the door's: 16 colours, iCE
};

uint32_t Xterm256Rgb(uint32_t n) {
  if (n >= 232) return (8 + 10 * (n - 232)) * 0x010101u;
  constexpr uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  n -= 16;
  return kLevels[n / 36] << 16 | kLevels[n / 6 % 6] << 8 | kLevels[n % 6];
}

// The colour a code shows as on the path.
uint32_t Shown(const dos::TermView& view, ColourMode mode, uint32_t code) {
  switch (mode) {
    case ColourMode::kTrueColour: return code;
    case ColourMode::k256: return Xterm256Rgb(code);
    case ColourMode::k16:
    case ColourMode::kPalette16: return dos::TextColourRgb(static_cast<int>(code));
    case ColourMode::kPalette256: return view.palette[code & 255];
    case ColourMode::kMono: return code == dos::kMonoBold ? 0xFFFFFF : 0xAAAAAA;
  }
  return 0;
}

// What the terminal shows of each half cell.
HalfColours ShownHalves(const dos::TermView& view, const dos::ViewStyle& style) {
  HalfColours out{};
  for (int row = 0; row < dos::kRows; ++row)
    for (int col = 0; col < dos::kColumns; ++col) {
      const dos::TermCell& c = view.cells[static_cast<size_t>(row * dos::kColumns + col)];
      uint32_t up, down;
      if (style.colours == ColourMode::kMono) {
        up = down = c.ch == ' ' ? 0 : Shown(view, style.colours, c.fg);
      } else {
        const uint32_t fg = c.fg == dos::kAnyColour ? 0 : Shown(view, style.colours, c.fg);
        const uint32_t bg = Shown(view, style.colours, c.bg);
        up = c.ch == 0xDB || c.ch == 0xDF ? fg : bg;
        down = c.ch == 0xDB || c.ch == 0xDC ? fg : bg;
      }
      out[static_cast<size_t>(row * 2 * dos::kColumns + col)] = up;
      out[static_cast<size_t>((row * 2 + 1) * dos::kColumns + col)] = down;
    }
  return out;
}

bool Lit(uint32_t rgb, int level) {
  return std::max({rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255}) >= static_cast<uint32_t>(level);
}

struct Frame {
  const char* name;
  std::string script;
  int64_t seed;
};

const Frame kFrames[] = {
    {"credits",
     "@" + std::to_string(kMenuReadyMs) + " Down Down Down Down Down Down Down Down " +
         "Down Enter +20000 snap:shot Esc +3000 Esc",
     0},
    {"splash-a", "@2500 snap:shot @7000 Esc", 1},
    {"splash-b", "@2500 snap:shot @7000 Esc", 0},
};

dos::Picture PictureOf(const Frame& f) {
  MagazineRun run(f.script, false);
  for (const char* file : {"gmag06-1.dat", "gmag06-2.dat"})
    WriteFile(file, ReadFile(std::string(GLIX_SPLASH_DIR) + "/" + file));
  run.host.time_of_day_start_us = f.seed;
  EXPECT_EQ(run.Run(), 0) << f.name;
  dos::Picture p;
  dos::ComposePicture(run.Snap("shot"), p);
  return p;
}

// Any channel at this level or above: not black.
constexpr int kLitLevel = 48;

// The share of lit pixels in rows [y0, y1).
double LitPixels(const dos::Picture& p, int y0, int y1) {
  int lit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < p.width; ++x)
      lit += Lit(p.rgb[p.pixels[static_cast<size_t>(y * p.width + x)]], kLitLevel);
  return static_cast<double>(lit) / (p.width * (y1 - y0));
}

void WritePictures(const char* dir, const Frame& f, const dos::Picture& p, const CellPath& path,
                   const HalfColours& halves) {
  dos::Image img;
  img.width = dos::kColumns * 4;
  img.height = 2 * dos::kRows * 4;
  img.pixels.resize(static_cast<size_t>(img.width * img.height));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.pixels[static_cast<size_t>(y * img.width + x)] =
          halves[static_cast<size_t>((y / 4) * dos::kColumns + x / 4)];
  dos::WritePng(std::string(dir) + "/" + f.name + "-" + path.name + ".png", img);
  dos::Image full;
  dos::RenderPicture(p, true, full);
  dos::WritePng(std::string(dir) + "/" + f.name + "-headless.png", full);
}

// A half cell shows a stroke that covers one pixel of its 15 or 16, so the
// lit half cells may be several times the lit pixels (the credits' glyphs:
// about three times, and four where a whole cell is one colour), but never
// fewer than half of them; and in the credits each half row is lit where its
// band of pixel rows has lit pixels (a credit line), and dark where it has
// none.
TEST(CellPaths, StrokesStayVisibleInTheRowsThatHaveThem) {
  constexpr double kAtLeast = 0.5, kAtMost = 5.0;
  const char* dir = std::getenv("CELL_PATHS_PICTURES");
  for (const Frame& f : kFrames) {
    const dos::Picture p = PictureOf(f);
    ASSERT_FALSE(p.text) << f.name;
    const double pixels = LitPixels(p, 0, p.height);
    ASSERT_GT(pixels, 0.05) << f.name << ": the picture is there";
    for (const CellPath& path : kCellPaths) {
      SCOPED_TRACE(std::string(f.name) + " through " + path.name);
      dos::TermView view;
      dos::ComposeView(p, path.style, view);
      const HalfColours halves = ShownHalves(view, path.style);
      if (dir) WritePictures(dir, f, p, path, halves);
      int lit = 0;
      for (uint32_t c : halves) lit += Lit(c, kLitLevel);
      const double share = static_cast<double>(lit) / kHalves;
      EXPECT_GE(share, kAtLeast * pixels);
      EXPECT_LE(share, kAtMost * pixels);
      if (std::string(f.name) != "credits") continue;
      // Rows of half cells, or of whole cells where a cell shows one colour.
      const int step = path.style.half_blocks && path.style.colours != ColourMode::kMono ? 1 : 2;
      for (int half_row = 0; half_row < 2 * dos::kRows; half_row += step) {
        const double band = LitPixels(p, half_row * p.height / (2 * dos::kRows),
                                      (half_row + step) * p.height / (2 * dos::kRows));
        int in_row = 0;
        for (int col = 0; col < dos::kColumns; ++col)
          in_row += Lit(halves[static_cast<size_t>(half_row * dos::kColumns + col)], kLitLevel);
        if (band >= 0.02) {
          EXPECT_GT(in_row, 0) << "half row " << half_row;
        } else if (band == 0) {
          EXPECT_EQ(in_row, 0) << "half row " << half_row;
        }
      }
    }
  }
}

// In the xterm palette path the cells name DAC entries: a fade step or the
// colour cycling (any new palette) changes the palette and not one cell.
TEST(CellPaths, APaletteChangeRewritesNoCellOnThePalettePath) {
  for (const Frame& f : kFrames) {
    SCOPED_TRACE(f.name);
    dos::Picture p = PictureOf(f);
    const dos::ViewStyle style{ColourMode::kPalette256, true};
    dos::TermView before, after;
    dos::ComposeView(p, style, before);
    dos::Picture faded = p;
    for (size_t i = 0; i < 256; ++i) faded.rgb[i] = p.rgb[(i + 37) & 255] >> 1 & 0x7F7F7F;
    dos::ComposeView(faded, style, after);
    EXPECT_EQ(before.cells, after.cells);
    EXPECT_NE(before.palette, after.palette);
  }
}

// The credits and both splashes as sixel and kitty images over 80 x 25
// cells of 8 x 16 pixels, read back: each pixel is the headless frame's
// (the PNG dump's) pixel that falls on it, the credits' square frame as
// 384 x 384, a splash's 4:3 one as 512 x 384 (a sixel image, on the top 24
// rows; within 3 levels a channel, as its colours are given in percent),
// or the frame itself (a kitty image, which the terminal scales).
TEST(PixelPath, ThePicturesAreTheHeadlessFramesScaled) {
  for (const Frame& f : kFrames) {
    const dos::Picture p = PictureOf(f);
    dos::Image headless;
    dos::RenderPicture(p, true, headless);
    const bool square = std::string(f.name) == "credits";
    for (dos::PixelProtocol protocol : {dos::PixelProtocol::kSixel, dos::PixelProtocol::kKitty}) {
      const bool sixel = protocol == dos::PixelProtocol::kSixel;
      SCOPED_TRACE(std::string(f.name) + (sixel ? " as sixel" : " as a kitty image"));
      dos::PixelPath path;
      path.Choose({protocol, 8, 16, 256});
      std::string out;
      path.Frame(p, 0, out);
      const dos::testing::pixels::DecodedImage img = dos::testing::pixels::ReadImage(out);
      const int width = sixel ? (square ? 384 : 512) : headless.width;
      const int height = sixel ? 384 : headless.height;
      ASSERT_EQ(img.width, width);
      ASSERT_EQ(img.height, height);
      int wrong = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const uint32_t want = headless.pixels[static_cast<size_t>(
              y * headless.height / height * headless.width + x * headless.width / width)];
          const uint32_t got = img.At(x, y);
          for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>(want >> shift & 255) -
                         static_cast<int>(got >> shift & 255)) > (sixel ? 3 : 0)) {
              ++wrong;
              break;
            }
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace glix
