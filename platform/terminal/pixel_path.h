// The graphics modes drawn as pixels, where the terminal can draw them
// (pixel_probe.h): the terminal host's frames while a graphics mode shows.
//
// A frame is the picture placed on the text area (pixel_image.h; on 24 rows
// of a terminal of 24; a sixel image one row less, as one that reaches the
// bottom row scrolls the screen) in the terminal's protocol (pixel_encode.h),
// written only when the picture's pixels or the DAC changed since the last
// one (a fade step or the plasma's colour cycling is a new frame), and
// within the frames' byte budget (paced_writer.h: FrameHoldUs): the next
// frame waits until NotBeforeUs (the host then draws the picture that is
// there by that time), so that a picture that changes at every retrace (the
// plasma in sixel) shows fewer frames instead of flooding the terminal.
// Frames are also paced by the terminal's answers (paced_writer.h): where
// the writer's window is smaller than a frame (a slow link), the picture
// goes out as horizontal strips of whole cell rows, each an image of its own
// at its row (a kitty strip covers whole rows of the picture too, or of the
// picture made the cells' height where its rows do not fall on cell rows
// often enough; a sixel strip of one cell row that is still far larger than
// a piece goes across in tiles of whole cells, each an image at its first
// cell), so that the frame can go out in pieces and be cut between them; a
// frame that was cut is drawn whole again. The first frame after text clears the cells to
// black, so that the bars beside a 4:3 or square picture are black; when
// text comes back, and on every way out, the image is cleared with the
// screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "platform/terminal/pixel_image.h"
#include "platform/terminal/pixel_probe.h"

namespace dos {

class PixelPath {
 public:
  void Choose(const PixelChoice& choice);
  const PixelChoice& Choice() const { return choice_; }
  // Whether graphics modes are drawn as pixels.
  bool Active() const { return choice_.protocol != PixelProtocol::kNone; }
  // Appends the frame for a graphics picture; nothing when it shows already.
  // `now_us` on the host's clock; strips of about `piece_bytes` each where
  // the whole image would be larger.
  static constexpr size_t kAnyPiece = static_cast<size_t>(-1);
  void Frame(const Picture& picture, int64_t now_us, std::string& out,
             size_t piece_bytes = kAnyPiece);
  // The offsets into the last frame's `out` between its strips (and tiles).
  const std::vector<size_t>& Cuts() const { return cuts_; }
  // The terminal got the last frame only up to one of its cuts: the rest of
  // the picture shows the frame before, and the next frame is drawn whole.
  void CutAt() { shown_width_ = 0; }
  // When the next frame may be drawn.
  int64_t NotBeforeUs() const { return not_before_us_; }
  // Appends what clears the image, if one shows; true when it did.
  bool Clear(std::string& out);
  // Whether an image shows.
  bool Showing() const { return showing_; }
  // What clears the image, if one shows (for the way out).
  std::string ClearSequence() const;
  // The terminal was cleared: the next frame is drawn whole.
  void Invalidate() {
    showing_ = false;
    kitty_strips_ = 0;
  }

  // The last frame's image, as sent (for tests and benchmarks).
  const PixelImage& Image() const { return image_; }

 private:
  PixelChoice choice_;
  bool showing_ = false;
  std::vector<uint8_t> shown_pixels_;
  std::array<uint32_t, 256> shown_rgb_{};
  int shown_width_ = 0;
  int64_t not_before_us_ = 0;
  PixelImage image_, strip_;
  std::vector<size_t> cuts_;
  size_t last_image_bytes_ = 0;  // the last frame's image, all its strips (0: none yet)
  size_t last_strips_ = 1;       // and tiles
  int kitty_strips_ = 0;         // the kitty images shown
};

}  // namespace dos
