// The pixel path: which protocol the terminal's answers give, the images it
// writes read back (libsixel's decoder; a kitty image's chunks, base64 and
// zlib), and frames only when the picture or the DAC changed.
#include "platform/terminal/pixel_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_profile.h"
#include "tests/platform/terminal/pixel_reader.h"

namespace dos {
namespace {

using testing::pixels::DecodedImage;
using testing::pixels::ReadImage;

PixelAnswers Answered(const std::string& bytes) {
  KeyDecoder d;
  d.Feed(bytes);
  PixelAnswers a;
  KeyEvent ev;
  while (d.Next(ev, true)) a.Take(ev);
  return a;
}

// The terminal's answers, as bytes, to the protocol and the cell size.
TEST(PixelProtocol, TheAnswersChooseIt) {
  constexpr char kDa[] = "\x1b[?62;22c", kDaSixel[] = "\x1b[?63;1;4;6c";
  constexpr char kCell[] = "\x1b[6;16;8t", kKittyOk[] = "\x1b_Gi=31;OK\x1b\\";
  struct Case {
    const char* what;
    std::string answers;
    int window_w, window_h;
    PixelProtocol protocol;
    int cell_w, cell_h, registers;
  } cases[] = {
      {"sixel", std::string(kCell) + kDaSixel, 0, 0, PixelProtocol::kSixel, 8, 16, 256},
      {"sixel, 16 registers", std::string(kCell) + "\x1b[?1;0;16S" + kDaSixel, 0, 0,
       PixelProtocol::kSixel, 8, 16, 16},
      {"sixel, 1024 registers", std::string(kCell) + "\x1b[?1;0;1024S" + kDaSixel, 0, 0,
       PixelProtocol::kSixel, 8, 16, 256},
      {"sixel, 16 registers, 256 taken",
       std::string(kCell) + "\x1b[?1;0;16S\x1b[?1;0;256S" + kDaSixel, 0, 0, PixelProtocol::kSixel,
       8, 16, 256},
      {"sixel, 16 registers, 256 refused",
       std::string(kCell) + "\x1b[?1;0;16S\x1b[?1;3;0S" + kDaSixel, 0, 0, PixelProtocol::kSixel, 8,
       16, 16},
      {"kitty before sixel", std::string(kKittyOk) + kCell + kDaSixel, 0, 0, PixelProtocol::kKitty,
       8, 16, 256},
      {"kitty refused", std::string("\x1b_Gi=31;EINVAL\x1b\\") + kCell + kDa, 0, 0,
       PixelProtocol::kNone, 8, 16, 256},
      {"no pixels said", std::string(kCell) + kDa, 0, 0, PixelProtocol::kNone, 8, 16, 256},
      {"the text area's size", std::string("\x1b[4;400;640t") + kDaSixel, 0, 0,
       PixelProtocol::kSixel, 8, 16, 256},
      {"the window's pixels", kDaSixel, 800, 500, PixelProtocol::kSixel, 10, 20, 256},
      {"no size at all", kDaSixel, 0, 0, PixelProtocol::kNone, 0, 0, 256},
      {"no answer", "", 0, 0, PixelProtocol::kNone, 0, 0, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelChoice got = ChoosePixels(true, Answered(c.answers), 80, 25, c.window_w, c.window_h);
    EXPECT_EQ(got.protocol, c.protocol);
    if (c.protocol != PixelProtocol::kNone) {
      EXPECT_EQ(got.cell_w, c.cell_w);
      EXPECT_EQ(got.cell_h, c.cell_h);
      EXPECT_EQ(got.registers, c.registers);
    }
  }
}

// The terminal gets back the number of colour registers it said it had,
// only where it took the request for 256; again after a stop only then.
TEST(PixelProtocol, TheRegistersGoBackAsTheTerminalHadThem) {
  struct Case {
    const char* answers;
    const char* restore;
  } cases[] = {
      {"\x1b[?1;0;16S\x1b[?1;0;256S", "\x1b[?1;3;16S"},
      {"\x1b[?1;0;1024S\x1b[?1;0;256S", "\x1b[?1;3;1024S"},
      {"\x1b[?1;0;256S\x1b[?1;0;256S", ""},
      {"\x1b[?1;0;16S\x1b[?1;3;0S", ""},
      {"\x1b[?1;3;0S\x1b[?1;0;256S", "\x1b[?1;2;0S"},  // its own not said: its default
      {"\x1b[?1;0;16S", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    const PixelAnswers a = Answered(c.answers);
    EXPECT_EQ(RegistersRestore(a), c.restore);
    EXPECT_EQ(RegistersRequest(a), *c.restore ? "\x1b[?1;3;256S" : "");
  }
}

// Only an xterm-like TERM is asked; a terminal that is not asked, or that
// does not answer (screen, tmux without sixel), gets none.
TEST(PixelProtocol, OnlyXtermLikeTerminalsAreAsked) {
  struct Case {
    const char* term;
    bool asked;
  } cases[] = {{"xterm", true}, {"xterm-256color", true}, {"screen", true}, {"tmux-256color", true},
               {"foot", true},  {"vt100", false},         {"vt220", false}, {"linux", false},
               {"ansi", false}, {"dumb", false}};
  const PixelAnswers sixel = Answered("\x1b[6;16;8t\x1b[?63;4c");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalEnv env;
    env.term = c.term;
    const TerminalProfile p = ProfileFor(env);
    EXPECT_EQ(p.ask_pixels, c.asked);
    EXPECT_EQ(ChoosePixels(p.ask_pixels, sixel, 80, 25, 0, 0).protocol,
              c.asked ? PixelProtocol::kSixel : PixelProtocol::kNone);
    EXPECT_EQ(ChoosePixels(p.ask_pixels, Answered("\x1b[?62c"), 80, 25, 0, 0).protocol,
              PixelProtocol::kNone);
  }
}

// A 13h picture of stripes and a square one of a checkerboard, each pixel
// its own entry's colour.
Picture Pattern(bool square) {
  Picture p;
  p.text = false;
  p.width = square ? 256 : 320;
  p.height = square ? 256 : 200;
  p.aspect_w = square ? 1 : 4;
  p.aspect_h = square ? 1 : 3;
  p.pixels.resize(static_cast<size_t>(p.width * p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.pixels[static_cast<size_t>(y * p.width + x)] =
          static_cast<uint8_t>(square ? ((x / 3 + y / 5) % 2) * 200 + x % 7 : (x * 3 + y) % 251);
  for (size_t i = 0; i < 256; ++i)
    p.rgb[i] = static_cast<uint32_t>((i * 0x3A1F27u + 0x102030u) & 0xFCFCFCu);
  return p;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int s : {16, 8, 0})
    if (std::abs(static_cast<int>(a >> s & 255) - static_cast<int>(b >> s & 255)) > tolerance)
      return false;
  return true;
}

// The image covers 80 x 25 cells of 8 x 16 pixels (640 x 400) in the
// monitor's shape. A sixel image keeps to the top 24 rows (640 x 384): 13h
// in 4:3 as 512 x 384 from column 9 (1-based), the square mode as 384 x 384
// from column 17; each of its pixels is the picture's pixel at
// (x * width / 512, y * height / 384), within 3 levels a channel (sixel
// colours are given in percent). A kitty image is the picture itself,
// exactly, placed over 67 x 25 cells from column 8 or 50 x 25 from column
// 16, for the terminal to scale. A sixel image defines the colour registers
// of the entries it shows, and no others.
TEST(PixelImages, ReadBackAsThePictureScaledToTheCells) {
  struct Case {
    bool square;
    PixelProtocol protocol;
    int width, height, column;
    const char* cells;
  } cases[] = {{false, PixelProtocol::kSixel, 512, 384, 9, ""},
               {true, PixelProtocol::kSixel, 384, 384, 17, ""},
               {false, PixelProtocol::kKitty, 320, 200, 8, "c=67,r=25,"},
               {true, PixelProtocol::kKitty, 256, 256, 16, "c=50,r=25,"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.square ? "square " : "13h ") +
                 (c.protocol == PixelProtocol::kSixel ? "sixel" : "kitty"));
    const Picture p = Pattern(c.square);
    PixelPath path;
    path.Choose({c.protocol, 8, 16, 256});
    std::string out;
    path.Frame(p, 0, out);
    EXPECT_NE(out.find("\x1b[1;" + std::to_string(c.column) + "H"), std::string::npos);
    EXPECT_NE(out.find(c.cells), std::string::npos);
    DecodedImage img = ReadImage(out);
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    const int tolerance = c.protocol == PixelProtocol::kSixel ? 3 : 0;
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t e = p.pixels[static_cast<size_t>(y * p.height / c.height * p.width +
                                                       x * p.width / c.width)];
        wrong += !Near(img.At(x, y), p.rgb[e], tolerance);
      }
    EXPECT_EQ(wrong, 0);
    if (c.protocol != PixelProtocol::kSixel) continue;
    // Registers are defined (#n;2;r;g;b) for the entries the picture uses alone.
    std::vector<bool> used(256);
    size_t entries = 0, defined = 0;
    for (uint8_t e : p.pixels) entries += !used[e], used[e] = true;
    for (size_t at = out.find('#'); at != std::string::npos; at = out.find('#', at + 1))
      defined += out[out.find_first_not_of("0123456789", at + 1)] == ';';
    EXPECT_EQ(defined, entries);
  }
}

// Where the writer's window is small, the picture goes out as strips, each
// an image of whole cell rows at its row (8 x 16 cells: a sixel strip of
// 16 pixels a row, a kitty strip of 13h's 8 rows a row); put together they
// are the one image a fast link gets, and the frame may be cut between
// them. The square mode's 256 rows fall on no cell row of its 25 but the
// last, so its kitty strips are 16 rows a cell row of the picture made 400
// rows high (row y the picture's row y * 256 / 400), the picture's width
// still, each for the terminal to scale to its 50 cells by its rows. Where
// one cell row of a sixel image is more than twice a piece, it goes in
// tiles of whole cells across, each at its first cell. A frame that was cut
// is drawn again. The first frame, whose size is not known before, goes in
// strips as well.
TEST(PixelImages, StripsMakeTheSameImageAsOne) {
  struct Case {
    PixelProtocol protocol;
    bool square;
    int pixels_a_row;
    size_t pieces;  // a frame's pieces, of the whole picture as one image
    bool tiles;     // a cell row is more than two pieces
  } cases[] = {{PixelProtocol::kSixel, false, 16, 6, false},
               {PixelProtocol::kSixel, false, 16, 120, true},
               {PixelProtocol::kSixel, true, 16, 120, true},
               {PixelProtocol::kKitty, false, 8, 6, false},
               {PixelProtocol::kKitty, true, 16, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.square ? "square " : "13h ") +
                 (c.protocol == PixelProtocol::kSixel ? "sixel" : "kitty") +
                 (c.tiles ? " in tiles" : ""));
    Picture p = Pattern(c.square);
    PixelPath striped, whole;
    striped.Choose({c.protocol, 8, 16, 256});
    whole.Choose({c.protocol, 8, 16, 256});
    std::string first, one, strips;
    striped.Frame(p, 0, first);
    p.pixels[5000] = 77;
    whole.Frame(p, 0, one);
    const size_t piece = first.size() / c.pieces;
    const std::vector<testing::pixels::PlacedImage> in_one = testing::pixels::ReadImages(one);
    ASSERT_EQ(in_one.size(), 1u);
    // The frame's parts, each drawn where its cell says on a picture of the
    // whole's width, make the whole.
    auto check = [&](const PixelPath& path, const std::string& frame, const char* what) {
      SCOPED_TRACE(what);
      const std::vector<testing::pixels::PlacedImage> parts = testing::pixels::ReadImages(frame);
      ASSERT_GE(parts.size(), c.tiles ? 48u : 4u);
      ASSERT_EQ(path.Cuts().size(), parts.size() - 1);
      for (size_t at : path.Cuts()) EXPECT_EQ(frame.compare(at, 2, "\x1b["), 0) << "between images";
      const DecodedImage& all = in_one[0].image;
      DecodedImage joined;
      joined.width = all.width;
      joined.height = c.square && c.protocol == PixelProtocol::kKitty ? 400 : all.height;
      joined.rgb.assign(static_cast<size_t>(joined.width * joined.height), 0);
      std::vector<int> drawn(joined.rgb.size());
      size_t head = 0, narrower = 0, largest = 0;
      for (size_t k = 0; k < parts.size(); ++k) {
        const testing::pixels::PlacedImage& part = parts[k];
        const int x0 = (part.column - in_one[0].column) * 8;
        const int y0 = (part.row - in_one[0].row) * c.pixels_a_row;
        ASSERT_GE(x0, 0);
        ASSERT_GE(y0, 0);
        ASSERT_LE(x0 + part.image.width, joined.width);
        ASSERT_LE(y0 + part.image.height, joined.height);
        narrower += part.image.width < joined.width;
        const size_t end = k + 1 < parts.size() ? path.Cuts()[k] : frame.size();
        largest = std::max(largest, end - (k > 0 ? path.Cuts()[k - 1] : 0));
        if (c.protocol == PixelProtocol::kKitty) {
          head = frame.find("\x1b_Ga=T", head) + 1;
          const std::string cells = "c=" + std::string(c.square ? "50" : "67") +
                                    ",r=" + std::to_string(part.image.height / c.pixels_a_row) +
                                    ",";
          EXPECT_EQ(frame.compare(frame.find("c=", head), cells.size(), cells), 0) << cells;
        }
        for (int y = 0; y < part.image.height; ++y)
          for (int x = 0; x < part.image.width; ++x) {
            const size_t at = static_cast<size_t>((y0 + y) * joined.width + x0 + x);
            joined.rgb[at] = part.image.At(x, y);
            ++drawn[at];
          }
      }
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 1), static_cast<ptrdiff_t>(drawn.size()))
          << "every pixel once";
      if (c.tiles) {
        EXPECT_GT(narrower, parts.size() / 2) << "tiles across";
        EXPECT_LE(largest, 2 * piece + 16) << "no piece far beyond its size";
      } else {
        EXPECT_EQ(narrower, 0u) << "whole rows";
      }
      int wrong = 0;
      for (int y = 0; y < joined.height; ++y)
        for (int x = 0; x < joined.width; ++x)
          wrong += joined.At(x, y) != all.At(x, y * all.height / joined.height);
      EXPECT_EQ(wrong, 0) << "the same pixels";
    };
    striped.Frame(p, 0, strips, piece);
    check(striped, strips, "a frame after one of a known size");
    std::string again;
    striped.Frame(p, 0, again, piece);
    EXPECT_EQ(again, "") << "the picture shows";
    striped.CutAt();
    striped.Frame(p, 0, again, piece);
    check(striped, again, "a cut frame is drawn again");
    PixelPath fresh;
    fresh.Choose({c.protocol, 8, 16, 256});
    std::string cold;
    fresh.Frame(p, 0, cold, piece);
    check(fresh, cold, "the first frame goes in strips too");
  }
}

// With 16 colour registers the image has 16 colours at most, and still
// looks like the picture (libsixel's palette for it).
TEST(PixelImages, FewRegistersGetAPaletteOfThatMany) {
  Picture p = Pattern(false);
  for (uint8_t& e : p.pixels) e = static_cast<uint8_t>(e / 32 * 32);  // 8 colours
  PixelPath path;
  path.Choose({PixelProtocol::kSixel, 8, 16, 16});
  std::string out;
  path.Frame(p, 0, out);
  DecodedImage img = ReadImage(out);
  ASSERT_EQ(img.width, 512);
  ASSERT_EQ(img.height, 384);
  EXPECT_LE(img.colours, 16);
  int near = 0;
  for (int y = 0; y < 384; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint32_t want =
          p.rgb[p.pixels[static_cast<size_t>(y * 200 / 384 * 320 + x * 320 / 512)]];
      near += Near(want, img.At(x, y), 16);
    }
  EXPECT_GE(near, 512 * 384 * 95 / 100);
}

// A frame only when the pixels or the DAC changed; the first one clears the
// cells to black; clearing takes the image away (a kitty image by its id);
// frames are paced to 1.8 MB a second.
TEST(PixelImages, FramesOnlyForChangesAndTheImageIsCleared) {
  for (PixelProtocol protocol : {PixelProtocol::kSixel, PixelProtocol::kKitty}) {
    SCOPED_TRACE(protocol == PixelProtocol::kSixel ? "sixel" : "kitty");
    Picture p = Pattern(false);
    PixelPath path;
    path.Choose({protocol, 8, 16, 256});
    std::string first, again, faded, moved, cleared;
    path.Frame(p, 0, first);
    EXPECT_EQ(first.rfind("\x1b[0;40m\x1b[H\x1b[2J", 0), 0u);
    path.Frame(p, 0, again);
    EXPECT_EQ(again, "");
    p.rgb[5] = 0;
    path.Frame(p, 0, faded);
    EXPECT_FALSE(faded.empty());
    EXPECT_EQ(faded.find("\x1b[2J"), std::string::npos) << "no clear between frames";
    p.pixels[1000] = 9;
    path.Frame(p, 0, moved);
    EXPECT_FALSE(moved.empty());
    EXPECT_TRUE(path.Showing());
    EXPECT_TRUE(path.Clear(cleared));
    EXPECT_NE(cleared.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(cleared.find("\x1b_Ga=d") != std::string::npos, protocol == PixelProtocol::kKitty);
    EXPECT_FALSE(path.Showing());
    EXPECT_EQ(path.ClearSequence(), "");
    // At most 1.8 MB a second: the next frame waits as long as its bytes take.
    std::string paced;
    path.Frame(p, 1000000, paced);
    EXPECT_EQ(path.NotBeforeUs(), 1000000 + static_cast<int64_t>(paced.size()) * 1000000 / 1800000);
  }
}

}  // namespace
}  // namespace dos
