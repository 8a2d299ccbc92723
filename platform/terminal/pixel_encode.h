// Pixel images as the terminal's graphics protocol takes them.
//
// Sixel: encoded by libsixel. With 256 colour registers or more the image
// goes out in its own colours, one register a DAC entry that it uses (no
// quantizing, no dithering); a terminal with fewer registers gets libsixel's
// palette of that many colours for the image.
//
// Kitty images: the RGB pixels compressed with zlib (o=z) in base64, in
// chunks of 4096 bytes, scaled by the terminal to the image's cells (c=,
// r=), under one image id (a strip of the picture: one of its own): each
// frame replaces the last, and the cursor stays where it was (C=1); the
// terminal is asked not to answer (q=2). The compression is fast where the
// link takes a frame at once (a local terminal at every retrace), and at
// zlib's usual level where the frame goes out in pieces (a slow link, where
// a byte takes longer on the wire than its compression: half the bytes of
// the fast level for the credits).
// libsixel's encoder is told to make the sequence as short as it can.
#pragma once

#include <string>

#include "platform/terminal/pixel_image.h"

namespace dos {

// The image's bytes, to be written with the cursor at its top left cell.
void AppendSixel(const PixelImage& image, int registers, std::string& out);
constexpr int kKittyFastLevel = 1, kKittySmallLevel = 6;
void AppendKittyImage(const PixelImage& image, std::string& out, int strip = 0,
                      int level = kKittyFastLevel);

// Removes the kitty image of a strip (a sixel image goes with the cells it
// covers).
std::string KittyImageDelete(int strip = 0);

}  // namespace dos
