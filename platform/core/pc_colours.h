// The PC's sixteen text colours, by the numbers an attribute byte gives them
// (foreground in bits 0..3, background in bits 4..6): 0..7 the dark ones,
// 8..15 their bright twins. Their standard RGB is the VGA's (vga_palettes.h);
// a terminal numbers the same colours in ANSI order (colour_codes.h, AnsiOfPc).
#pragma once

namespace dos {

enum PcColour : int {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

}  // namespace dos
