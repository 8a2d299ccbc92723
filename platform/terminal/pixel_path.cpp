#include "platform/terminal/pixel_path.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "platform/terminal/output_path.h"
#include "platform/terminal/paced_writer.h"
#include "platform/terminal/pixel_encode.h"

namespace dos {

namespace {

// Black cells under and beside the image (and so no image either).
constexpr char kClearCells[] = "\x1b[0;40m\x1b[H\x1b[2J\x1b[0m";

// Tiles of at most `most` of the `across` cells, as even as they can be.
int EvenTile(int most, int across) {
  most = std::clamp(most, 1, across);
  const int tiles = (across + most - 1) / most;
  return (across + tiles - 1) / tiles;
}

}  // namespace

void PixelPath::Choose(const PixelChoice& choice) {
  choice_ = choice;
  showing_ = false;
  last_image_bytes_ = 0;
  kitty_strips_ = 0;
}

void PixelPath::Frame(const Picture& p, int64_t now_us, std::string& out, size_t piece_bytes) {
  cuts_.clear();
  if (showing_ && p.width == shown_width_ && p.pixels == shown_pixels_ && p.rgb == shown_rgb_)
    return;
  const size_t before = out.size();
  if (!showing_) out += std::string(kClearCells) + kHideCursor;
  const bool kitty = choice_.protocol == PixelProtocol::kKitty;
  // A sixel image that reaches the bottom row scrolls the screen: it keeps
  // to the rows above.
  const int cell_rows = kitty ? choice_.rows : choice_.rows - 1;
  PlaceInCells(p, choice_.cell_w, choice_.cell_h, cell_rows,
               kitty ? PixelScale::kOwn : PixelScale::kToCells, image_);
  // Strips of whole cell rows; a kitty strip's rows of the picture are whole
  // too (the terminal scales each strip to its cells), and where the
  // picture's rows fall on too few cell rows for the strips wanted, the
  // image is the cells' height. A sixel strip of one cell row that is still
  // larger than a piece goes across the width in tiles of whole cells, each
  // an image at its first cell (its left edge on the cell's, so the tiles
  // join exactly). A strip costs more than its pixels (a sixel image its
  // colour registers): a strip's pixels are at least as many bytes.
  int step = kitty ? image_.rows / std::gcd(image_.rows, image_.height) : 1;
  const int across = kitty ? 1 : (image_.width + choice_.cell_w - 1) / choice_.cell_w;
  int rows = image_.rows, tile = across;  // a strip's cell rows, a tile's cells
  bool in_pieces = last_image_bytes_ > piece_bytes;
  if (in_pieces) {
    size_t cost = 0;
    if (!kitty) {
      strip_.width = image_.width;
      strip_.height = 1;
      strip_.rgb = image_.rgb;
      strip_.entries.assign(static_cast<size_t>(image_.width), 0);
      std::string one;
      AppendSixel(strip_, choice_.registers, one);
      cost = one.size();
    }
    const size_t pixels = last_image_bytes_ - std::min(last_image_bytes_, last_strips_ * cost);
    const size_t want = std::max(piece_bytes > cost ? piece_bytes - cost : 0, cost);
    if (pixels > want) {
      const double share = static_cast<double>(want) / static_cast<double>(pixels);
      const int wanted = std::max(1, static_cast<int>(image_.rows * share));
      if (wanted < step) {
        PlaceInCells(p, choice_.cell_w, choice_.cell_h, cell_rows, PixelScale::kCellRows, image_);
        step = 1;
      }
      rows = std::max(step, wanted / step * step);
      if (!kitty && image_.rows * share < 1)
        tile = EvenTile(static_cast<int>(across * image_.rows * share), across);
    }
  }
  // The strips' size comes from the last frame's bytes; a strip that comes
  // out far larger than a piece (the first picture, or one that changed its
  // look: a fade from black) is made again of fewer rows or cells, as are
  // the strips after it.
  const size_t image_start = out.size();
  int strips = 0;
  std::string strip;
  for (int row0 = 0, cell0 = 0; row0 < image_.rows;) {
    const int row1 = std::min(image_.rows, row0 + (tile < across ? 1 : rows));
    const int cell1 = std::min(across, cell0 + tile);
    const int y0 = kitty ? row0 * image_.height / image_.rows : row0 * choice_.cell_h;
    const int y1 = row1 == image_.rows ? image_.height
                   : kitty             ? row1 * image_.height / image_.rows
                                       : row1 * choice_.cell_h;
    const int x0 = cell0 * choice_.cell_w;
    const int x1 = cell1 == across ? image_.width : cell1 * choice_.cell_w;
    const PixelImage* img = &image_;
    if (row0 > 0 || row1 < image_.rows || cell0 > 0 || cell1 < across) {
      strip_.column = image_.column + cell0;
      strip_.row = image_.row + row0;
      strip_.columns = tile < across ? cell1 - cell0 : image_.columns;
      strip_.rows = row1 - row0;
      strip_.width = x1 - x0;
      strip_.height = y1 - y0;
      strip_.rgb = image_.rgb;
      strip_.entries.resize(static_cast<size_t>(strip_.width) * static_cast<size_t>(strip_.height));
      for (int y = y0; y < y1; ++y) {
        const auto from = image_.entries.begin() + static_cast<ptrdiff_t>(y) * image_.width;
        std::copy(from + x0, from + x1,
                  strip_.entries.begin() + static_cast<ptrdiff_t>(y - y0) * strip_.width);
      }
      img = &strip_;
    }
    char move[32];
    std::snprintf(move, sizeof move, "\x1b[%d;%dH", img->row + 1, img->column + 1);
    strip = move;
    if (kitty) {
      AppendKittyImage(*img, strip, strips, in_pieces ? kKittySmallLevel : kKittyFastLevel);
    } else {
      AppendSixel(*img, choice_.registers, strip);
    }
    if (piece_bytes != kAnyPiece && strip.size() > 2 * piece_bytes &&
        (row1 - row0 > step || step > 1 || (!kitty && cell1 - cell0 > 1))) {
      const double share = static_cast<double>(piece_bytes) / static_cast<double>(strip.size());
      in_pieces = true;
      if (row1 - row0 == 1 && !kitty) {
        tile = EvenTile(static_cast<int>((cell1 - cell0) * share), across - cell0);
        continue;
      }
      if (row1 - row0 == step) {
        // Kitty strips this small need the cells' height: the frame starts again.
        PlaceInCells(p, choice_.cell_w, choice_.cell_h, cell_rows, PixelScale::kCellRows, image_);
        step = 1;
        out.resize(image_start);
        cuts_.clear();
        strips = row0 = 0;
      }
      rows = std::max(step, static_cast<int>((row1 - row0) * share) / step * step);
      continue;
    }
    if (strips > 0) cuts_.push_back(out.size());
    out += strip;
    ++strips;
    cell0 = cell1 == across ? 0 : cell1;
    if (cell0 == 0) row0 = row1;
  }
  // Kitty strips of a frame before that this one has not replaced.
  if (kitty) {
    for (int k = strips; k < kitty_strips_; ++k) out += KittyImageDelete(k);
    kitty_strips_ = strips;
  }
  last_image_bytes_ = out.size() - image_start;
  last_strips_ = static_cast<size_t>(strips);
  showing_ = true;
  shown_pixels_ = p.pixels;
  shown_rgb_ = p.rgb;
  shown_width_ = p.width;
  not_before_us_ = now_us + FrameHoldUs(out.size() - before, piece_bytes);
}

bool PixelPath::Clear(std::string& out) {
  if (!showing_) return false;
  out += ClearSequence();
  showing_ = false;
  kitty_strips_ = 0;
  return true;
}

std::string PixelPath::ClearSequence() const {
  if (!showing_) return {};
  std::string out;
  if (choice_.protocol == PixelProtocol::kKitty)
    for (int k = 0; k < std::max(kitty_strips_, 1); ++k) out += KittyImageDelete(k);
  out += kClearCells;
  return out;
}

}  // namespace dos
