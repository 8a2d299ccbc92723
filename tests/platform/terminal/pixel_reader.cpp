#include "tests/platform/terminal/pixel_reader.h"

#include <sixel.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace dos::testing::pixels {

namespace {

// RFC 4648 base64; empty for what is not.
std::vector<unsigned char> FromBase64(const std::string& text) {
  std::vector<unsigned char> out;
  uint32_t bits = 0;
  int have = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    // Padding must be tested before the check for -1, which would otherwise reject the whole text.
    if (c == '=') break;
    if (v < 0) return {};
    bits = bits << 6 | static_cast<uint32_t>(v);
    // A byte leaves as soon as 8 bits are pending: "TW" gives 19 and 22, so bits is 1238 with 12
    // pending, 1238 >> 4 is 77 ('M') and 4 bits stay for the next character. Bits already used are
    // never masked; the cast drops them.
    if ((have += 6) >= 8) out.push_back(static_cast<unsigned char>(bits >> (have -= 8)));
  }
  return out;
}

DecodedImage ReadSixel(const std::string& bytes, size_t start) {
  DecodedImage img;
  const size_t end = bytes.find("\x1b\\", start);
  if (end == std::string::npos) return img;
  std::string dcs = bytes.substr(start, end + 2 - start);
  unsigned char *pixels = nullptr, *palette = nullptr;
  int ncolors = 0;
  // The decoder allocates both buffers, which are freed below. It writes the size straight into
  // img, so a failure returns a fresh image instead.
  if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(dcs.data()),
                                    static_cast<int>(dcs.size()), &pixels, &img.width, &img.height,
                                    &palette, &ncolors, nullptr)))
    return {};
  // The decoder's palette holds every register; count those the pixels use.
  std::vector<bool> used(static_cast<size_t>(ncolors));
  img.rgb.resize(static_cast<size_t>(img.width * img.height));
  for (size_t i = 0; i < img.rgb.size(); ++i) {
    const unsigned char* c = palette + 3 * pixels[i];
    img.rgb[i] = static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
    if (pixels[i] < ncolors && !used[pixels[i]]) used[pixels[i]] = true, ++img.colours;
  }
  std::free(pixels);
  std::free(palette);
  return img;
}

DecodedImage ReadKitty(const std::string& bytes, size_t start, size_t* last = nullptr) {
  DecodedImage img;
  std::string b64;
  for (size_t at = start; at != std::string::npos; at = bytes.find("\x1b_G", at)) {
    const size_t semi = bytes.find(';', at), end = bytes.find("\x1b\\", at);
    if (semi == std::string::npos || end == std::string::npos || semi > end) return {};
    const std::string keys = bytes.substr(at + 3, semi - at - 3);
    // Size and format are read from the first chunk alone; later ones only add payload.
    if (at == start) {
      for (const char* k : {"s=", "v="}) {
        const size_t p = keys.find(k);
        if (p == std::string::npos) return {};
        (k[0] == 's' ? img.width : img.height) = std::atoi(keys.c_str() + p + 2);
      }
      if (keys.find("f=24") == std::string::npos || keys.find("o=z") == std::string::npos)
        return {};
    }
    b64 += bytes.substr(semi + 1, end - semi - 1);
    at = end;
    // Set before anything is decoded, so the caller can step past an image whose payload turns out
    // bad.
    if (last) *last = end;
    if (keys.find("m=0") != std::string::npos) break;
  }
  const std::vector<unsigned char> packed = FromBase64(b64);
  if (packed.empty()) return {};
  std::vector<unsigned char> rgb(static_cast<size_t>(img.width * img.height * 3));
  uLongf size = static_cast<uLongf>(rgb.size());
  // size goes in as the capacity and comes out as the length written, so data too long fails in
  // zlib and data too short fails the comparison.
  if (uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      size != rgb.size())
    return {};
  img.rgb.resize(rgb.size() / 3);
  for (size_t i = 0; i < img.rgb.size(); ++i)
    img.rgb[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
  return img;
}

// Where the first sixel image from `from` on starts: ESC P, its numbers, q.
size_t SixelStart(const std::string& bytes, size_t from = 0) {
  for (size_t at = bytes.find("\x1bP", from); at != std::string::npos;
       at = bytes.find("\x1bP", at + 1)) {
    // Other ESC P strings are passed over: in ESC P $ q the scan stops at '$', not 'q'.
    const size_t q = bytes.find_first_not_of("0123456789;", at + 2);
    if (q != std::string::npos && bytes[q] == 'q') return at;
  }
  return std::string::npos;
}

}  // namespace

DecodedImage ReadImage(const std::string& bytes) {
  const size_t sixel = SixelStart(bytes), kitty = bytes.find("\x1b_Ga=T");
  if (sixel != std::string::npos && (kitty == std::string::npos || sixel < kitty))
    return ReadSixel(bytes, sixel);
  if (kitty != std::string::npos) return ReadKitty(bytes, kitty);
  return {};
}

std::vector<PlacedImage> ReadImages(const std::string& bytes) {
  std::vector<PlacedImage> images;
  for (size_t from = 0;;) {
    const size_t sixel = SixelStart(bytes, from), kitty = bytes.find("\x1b_Ga=T", from);
    // npos is the largest size_t, so the minimum is npos only when neither kind is left.
    const size_t start = std::min(sixel, kitty);
    if (start == std::string::npos) return images;
    PlacedImage placed;
    size_t end = std::string::npos;
    if (start == sixel) {
      placed.image = ReadSixel(bytes, sixel);
      end = bytes.find("\x1b\\", sixel);
    } else {
      placed.image = ReadKitty(bytes, kitty, &end);
    }
    // The cursor's move: ESC [ row ; column H, straight before the image.
    const size_t move = bytes.rfind("\x1b[", start);
    // start - 1 cannot underflow: with start 0 the only place rfind may match holds the image's
    // own introducer, so move is npos.
    if (move != std::string::npos && bytes[start - 1] == 'H')
      std::sscanf(bytes.c_str() + move, "\x1b[%d;%dH", &placed.row, &placed.column);
    images.push_back(std::move(placed));
    // Without a known end there is nowhere to resume; the empty image is still in the list.
    if (end == std::string::npos) return images;
    from = end + 2;
  }
}

}  // namespace dos::testing::pixels
