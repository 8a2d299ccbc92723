// The terminal's own palette, where it can be set, as the DAC's counterpart.
//
// xterm and the terminals that follow it have 256 slots, set with OSC 4
// ("ESC ] 4 ; slot ; rgb:RR/GG/BB ESC \", several slots in one sequence)
// and read with the same sequence with "?" for the colour; each slot read is
// answered as "ESC ] 4 ; slot ; rgb:RRRR/GGGG/BBBB" and ST or BEL. The Linux
// console has 16 slots, in ANSI order (0 black, 1 red ... 7 white, 8..15 the
// bright ones), set with "ESC ] P" and seven hex digits (slot, RR, GG, BB)
// and all reset to the user's console palette with "ESC ] R"; it cannot be
// read. A CTerm terminal (SyncTERM) has 16 slots too, in the same order, set
// with OSC 4 and reset with OSC 104.
//
// The palette paths keep the slots the screen uses at the colours the view
// asks for (screen_view.h) and write only the slots that changed.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal/colour_codes.h"
#include "platform/terminal/output_path.h"

namespace dos {

// One reading of a slot, in the 16-bit components a terminal answers with.
struct PaletteEntry16 {
  bool known = false;
  uint16_t r = 0, g = 0, b = 0;
};
using SavedPalette = std::array<PaletteEntry16, 256>;

// Appends one entry of an OSC 4 sequence that sets a slot: "slot;rgb:rr/gg/bb"
// for the colour 0xRRGGBB.
void AppendXtermPaletteEntry(size_t slot, uint32_t rgb, std::string& out);

// Asks for slots 0..count-1 in one sequence.
std::string XtermPaletteQuery(int count = 256);

// Gives the slots in `touched` back the colours they had (or the
// terminal's defaults where they were not read).
std::string XtermPaletteRestore(const SavedPalette& saved, const std::bitset<256>& touched);

constexpr char kLinuxPaletteReset[] = "\x1b]R";

// What gives the slots in `touched` back on the path's palette: the colours
// read at the start (xterm), or the terminal's own palette.
std::string PaletteRestore(const OutputPath& path, const SavedPalette& saved,
                           const std::bitset<256>& touched);

// The slots as the terminal has them, as far as this host set them.
class PaletteSlots {
 public:
  // `osc4`: the sixteen slots of kPalette16 are set as OutputPath's
  // palette16_osc4 says.
  explicit PaletteSlots(ColourMode mode, bool osc4 = false) : mode_(mode), osc4_(osc4) {
    Invalidate();
  }

  // The terminal's slots are unknown (at start, after a stop): every slot in
  // use is written again.
  void Invalidate() { shown_.fill(kUnknown); }

  // Appends what gives the `used` slots the colours (0xRRGGBB) in `wanted`.
  void Sync(const std::array<uint32_t, 256>& wanted, const std::bitset<256>& used,
            std::string& out);

  // Every slot written since the start.
  const std::bitset<256>& Touched() const { return touched_; }

 private:
  static constexpr uint32_t kUnknown = 0xFF000000u;
  ColourMode mode_;
  bool osc4_;
  std::array<uint32_t, 256> shown_{};
  std::bitset<256> touched_;
};

}  // namespace dos
