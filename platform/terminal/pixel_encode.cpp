#include "platform/terminal/pixel_encode.h"

#include <sixel.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dos {

namespace {

constexpr int kKittyImageId = 22;
constexpr size_t kKittyChunk = 4096;  // base64 bytes an escape sequence

// RFC 4648 base64, with padding.
std::string Base64(const unsigned char* data, size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t n = uint32_t{data[i]} << 16 | (i + 1 < size ? uint32_t{data[i + 1]} << 8 : 0) |
                       (i + 2 < size ? data[i + 2] : 0u);
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += i + 1 < size ? kDigits[n >> 6 & 63] : '=';
    out += i + 2 < size ? kDigits[n & 63] : '=';
  }
  return out;
}

int Collect(char* data, int size, void* into) {
  static_cast<std::string*>(into)->append(data, static_cast<size_t>(size));
  return 0;
}

std::vector<unsigned char> Rgb(const PixelImage& img) {
  std::vector<unsigned char> rgb(img.entries.size() * 3);
  unsigned char* dst = rgb.data();
  for (uint8_t e : img.entries) {
    const uint32_t c = img.rgb[e];
    *dst++ = static_cast<unsigned char>(c >> 16);
    *dst++ = static_cast<unsigned char>(c >> 8);
    *dst++ = static_cast<unsigned char>(c);
  }
  return rgb;
}

// libsixel defines every register of the palette (#n;2;r;g;b) before the
// pixels: those of the entries the image does not use go, so that a frame
// of a few colours does not carry all 256. The registers keep their
// numbers, the DAC entries'.
void DropUnusedRegisters(const PixelImage& img, std::string& out, size_t start) {
  std::array<bool, 256> used{};
  for (uint8_t e : img.entries) used[e] = true;
  const size_t first = out.find('#', start);
  if (first == std::string::npos) return;
  size_t at = first, kept = first;  // what is read next, where what stays is written
  while (at < out.size() && out[at] == '#') {
    size_t end = at + 1;
    unsigned n = 0;
    while (end < out.size() && out[end] >= '0' && out[end] <= '9' && n < 256)
      n = n * 10 + static_cast<unsigned>(out[end++] - '0');
    if (end >= out.size() || out[end] != ';') break;  // a register chosen: the pixels
    end = out.find_first_of("#$-\x1b", end);
    if (end == std::string::npos) break;
    if (n < 256 && used[n]) {
      std::memmove(out.data() + kept, out.data() + at, end - at);
      kept += end - at;
    }
    at = end;
  }
  out.erase(kept, at - kept);
}

}  // namespace

std::string KittyImageDelete(int strip) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId + strip) + ",q=2\x1b\\";
}

void AppendSixel(const PixelImage& img, int registers, std::string& out) {
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, Collect, &out, nullptr))) return;
  sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
  std::vector<unsigned char> pixels;
  SIXELSTATUS status;
  if (registers >= 256) {
    status = sixel_dither_new(&dither, 256, nullptr);
    if (SIXEL_SUCCEEDED(status)) {
      unsigned char palette[768];
      for (size_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<unsigned char>(img.rgb[i] >> 16);
        palette[3 * i + 1] = static_cast<unsigned char>(img.rgb[i] >> 8);
        palette[3 * i + 2] = static_cast<unsigned char>(img.rgb[i]);
      }
      sixel_dither_set_palette(dither, palette);
      sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
      sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
      pixels.assign(img.entries.begin(), img.entries.end());
    }
  } else {
    pixels = Rgb(img);
    status = sixel_dither_new(&dither, registers, nullptr);
    if (SIXEL_SUCCEEDED(status))
      status = sixel_dither_initialize(dither, pixels.data(), img.width, img.height,
                                       SIXEL_PIXELFORMAT_RGB888, SIXEL_LARGE_AUTO, SIXEL_REP_AUTO,
                                       SIXEL_QUALITY_AUTO);
  }
  const size_t start = out.size();
  if (SIXEL_SUCCEEDED(status))
    sixel_encode(pixels.data(), img.width, img.height, 8, dither, output);
  if (dither) sixel_dither_unref(dither);
  sixel_output_unref(output);
  if (registers >= 256 && SIXEL_SUCCEEDED(status)) DropUnusedRegisters(img, out, start);
}

void AppendKittyImage(const PixelImage& img, std::string& out, int strip, int level) {
  const std::vector<unsigned char> rgb = Rgb(img);
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), level) !=
      Z_OK)
    return;
  const std::string b64 = Base64(packed.data(), packed_size);
  char head[128];
  std::snprintf(head, sizeof head, "\x1b_Ga=T,f=24,o=z,s=%d,v=%d,c=%d,r=%d,i=%d,q=2,C=1,",
                img.width, img.height, img.columns, img.rows, kKittyImageId + strip);
  for (size_t at = 0; at < b64.size() || at == 0; at += kKittyChunk) {
    const bool last = at + kKittyChunk >= b64.size();
    out += at == 0 ? head : "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    out.append(b64, at, kKittyChunk);
    out += "\x1b\\";
  }
}

}  // namespace dos
