#include "platform/terminal/pixel_path.h"

#include <cstdio>

#include "platform/terminal/output_path.h"
#include "platform/terminal/pixel_encode.h"

namespace dos {

namespace {

// Black cells under and beside the image (and so no image either).
constexpr char kClearCells[] = "\x1b[0;40m\x1b[H\x1b[2J\x1b[0m";

}  // namespace

void PixelPath::Choose(const PixelChoice& choice) {
  choice_ = choice;
  showing_ = false;
}

void PixelPath::Frame(const Picture& p, int64_t now_us, std::string& out) {
  if (showing_ && p.width == shown_width_ && p.pixels == shown_pixels_ && p.rgb == shown_rgb_)
    return;
  const size_t before = out.size();
  if (!showing_) out += std::string(kClearCells) + kHideCursor;
  const bool kitty = choice_.protocol == PixelProtocol::kKitty;
  // A sixel image that reaches the bottom row scrolls the screen: it keeps
  // to the rows above.
  PlaceInCells(p, choice_.cell_w, choice_.cell_h, kitty ? choice_.rows : choice_.rows - 1, !kitty,
               image_);
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", image_.row + 1, image_.column + 1);
  out += move;
  if (kitty) {
    AppendKittyImage(image_, out);
  } else {
    AppendSixel(image_, choice_.registers, out);
  }
  showing_ = true;
  shown_pixels_ = p.pixels;
  shown_rgb_ = p.rgb;
  shown_width_ = p.width;
  not_before_us_ = now_us + static_cast<int64_t>(out.size() - before) * 1000000 / kBytesPerSecond;
}

bool PixelPath::Clear(std::string& out) {
  if (!showing_) return false;
  out += ClearSequence();
  showing_ = false;
  return true;
}

std::string PixelPath::ClearSequence() const {
  if (!showing_) return {};
  std::string out;
  if (choice_.protocol == PixelProtocol::kKitty) out += KittyImageDelete();
  out += kClearCells;
  return out;
}

}  // namespace dos
