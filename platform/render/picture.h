// What the VGA shows: one function of the machine's state, from which the
// terminal view, the window and the PNG dumps all draw.
//
// Colours come from the DAC: 256 entries of 6-bit components, each made 8-bit
// by (v << 2) | (v >> 4). Everything else names DAC entries:
//
//  - Text mode: each cell's attribute picks a foreground 0..15 and a
//    background; the attribute controller's palette register of that colour
//    gives the DAC entry (the BIOS points them at 0..5, 14h, 7, 38h..3Fh). With
//    the mode control register's blink bit (3) on, attribute bit 7 makes the
//    character blink and the background is 0..7; with it off, bit 7 is a
//    bright background (8..15). The cursor covers scan lines of its cell.
//  - Mode 13h: 320 x 200, one byte a pixel, the byte is the DAC entry.
//  - The 256 x 256 mode: the same at 256 bytes a row; each pixel row is two
//    scan lines, so the picture is square on the monitor.
//  - Mode 12h: 640 x 480 over four bit planes; the four bits pick a palette
//    register, and the register's six bits (with the colour select register's
//    high bits) the DAC entry.
//
// Blinking text and the cursor follow the blink signal, 16 retraces on and 16
// off. A host knows a frame is due by FrameSchedule below.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/machine.h"
#include "platform/core/vga.h"

namespace dos {

// A DAC entry as 0xRRGGBB.
uint32_t DacRgb(const Rgb6& entry);

struct PictureCell {
  uint8_t ch = ' ';        // code page 437
  uint8_t fg = 7, bg = 0;  // DAC entries
  bool blink = false;      // hidden while the blink signal is off
  bool operator==(const PictureCell&) const = default;
};

struct Picture {
  bool text = true;
  std::array<uint32_t, 256> rgb{};  // the DAC
  // The DAC entry of each of the 16 colours, through the attribute controller.
  std::array<uint8_t, 16> colour_entries{};

  // Text mode.
  std::array<PictureCell, kCells> cells{};
  bool cursor_visible = false;
  int cursor_x = 0, cursor_y = 0;         // 0-based cell
  int cursor_first = 0, cursor_last = 0;  // scan lines of a 16-line cell

  // Graphics modes: DAC entries, row by row.
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // Shape on the monitor: the picture's width over its height (4:3, or 1:1
  // for the 256 x 256 mode).
  int aspect_w = 4, aspect_h = 3;
  // A number that is new whenever ComposePicture gives the picture pixels
  // (0: none given), so that what was worked out from them may be kept
  // while it stays; whoever changes the pixels otherwise sets it to 0. It is
  // no part of what the picture shows, so two pictures compare without it.
  struct PixelsId {
    uint64_t value = 0;
    bool operator==(const PixelsId&) const { return true; }
  } pixels_id;

  // Whether the blink signal changes what shows.
  bool Blinks() const;

  bool operator==(const Picture&) const = default;
};

void ComposePicture(const Machine& m, Picture& out);
// The same for a machine whose screen differs from the one `out` was
// composed from by its DAC alone (PictureSource::Compare): the colours are
// taken again and the rest, the pixels with their number too, stays.
void ComposePalette(const Machine& m, Picture& out);

// Whether the mode shows pixels (13h, 12h, the 256 x 256 mode), not text.
bool IsGraphicsMode(int mode);

// Where a picture of the shape aspect_w : aspect_h goes on an area of
// area_w x area_h: as large as fits, centred.
struct PictureBox {
  int x = 0, y = 0, w = 0, h = 0;
};
PictureBox FitPicture(int area_w, int area_h, int aspect_w, int aspect_h);

// The parts of the machine that a picture is made of, as they were at a
// frame. A host that finds the machine the same at its next frame has the
// same picture to show, without composing it again: a still screen costs a
// comparison a frame.
class PictureSource {
 public:
  // How the machine's screen differs from the one kept: not at all, by the
  // DAC alone (a fade, a colour cycle: the pixels or cells are compared and
  // found the same), or otherwise.
  enum class Change { kNone, kPalette, kMore };
  Change Compare(const Machine& m) const;
  bool Same(const Machine& m) const { return Compare(m) == Change::kNone; }
  void Keep(const Machine& m);
  // Keep for a change of the DAC alone.
  void KeepPalette(const Machine& m) { dac_ = m.dac; }
  void Forget() { kept_ = false; }

 private:
  bool kept_ = false;
  int mode_ = kModeText;
  std::array<Rgb6, 256> dac_{};
  std::array<uint8_t, 21> attrc_{};
  std::array<uint8_t, kCells * 2> cells_{};
  int cursor_x_ = 0, cursor_y_ = 0;
  uint16_t cursor_shape_ = 0;
  std::vector<uint8_t> pixels_;  // the frame or the four planes, as the mode reads them
};

// The blink signal at a time: on for 16 retraces, off for 16.
constexpr int64_t kBlinkHalfUs = 16 * kRetracePeriodUs;
bool BlinkVisible(int64_t now_us);

// When a host shows a new frame. Frames fall on the retrace grid, at most one
// a retrace. One is due once the program has had a turn since the last frame
// (it may have changed anything, through the screen's memory too), and, for a
// picture that blinks, when the blink signal turns. The host then composes
// the picture and draws only if it differs from the one it showed.
class FrameSchedule {
 public:
  // The program handed the host its turn (every Wait).
  void ProgramRan() { ran_ = true; }
  // The next time a frame is due, not before now_us; kNever when none is.
  int64_t Due(int64_t now_us, bool blinks) const;
  // A frame was shown at now_us.
  void Shown(int64_t now_us);
  // The host looked at now_us and found nothing new to show: the program's
  // turn is taken, and the retrace slot stays free for the change that
  // follows (a key check between two palette steps). A second such look in
  // one retrace uses the slot up, so that a program that polls on and on is
  // looked at once or twice a retrace.
  void Looked(int64_t now_us);
  // The device needs a full frame at once (first frame, resize, exposure).
  void Invalidate() { valid_ = false; }
  bool Valid() const { return valid_; }

  static constexpr int64_t kNever = INT64_MAX;

 private:
  bool ran_ = true;
  bool valid_ = false;
  int64_t last_us_ = 0;
  bool last_blink_ = true;
  int64_t looked_slot_ = -1;  // the retrace of the last look that found nothing
};

}  // namespace dos
