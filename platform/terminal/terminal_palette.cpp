#include "platform/terminal/terminal_palette.h"

#include <cstdio>

namespace dos {

namespace {

constexpr char kOsc[] = "\x1b]";
constexpr char kSt[] = "\x1b\\";
constexpr char kHex[] = "0123456789abcdef";

void AppendHex2(std::string& out, uint32_t v) {
  out += kHex[(v >> 4) & 15];
  out += kHex[v & 15];
}

}  // namespace

void AppendXtermPaletteEntry(size_t slot, uint32_t rgb, std::string& out) {
  out += std::to_string(slot);
  out += ";rgb:";
  AppendHex2(out, rgb >> 16);
  out += '/';
  AppendHex2(out, rgb >> 8);
  out += '/';
  AppendHex2(out, rgb);
}

std::string XtermPaletteQuery(int count) {
  std::string q = std::string(kOsc) + "4";
  for (int i = 0; i < count; ++i) q += ";" + std::to_string(i) + ";?";
  return q + kSt;
}

std::string XtermPaletteRestore(const SavedPalette& saved, const std::bitset<256>& touched) {
  std::string set, reset;
  for (size_t i = 0; i < 256; ++i) {
    if (!touched[i]) continue;
    if (!saved[i].known) {
      reset += ";" + std::to_string(i);
      continue;
    }
    char entry[48];
    std::snprintf(entry, sizeof entry, ";%zu;rgb:%04x/%04x/%04x", i, saved[i].r, saved[i].g,
                  saved[i].b);
    set += entry;
  }
  std::string out;
  if (!set.empty()) out += kOsc + std::string("4") + set + kSt;
  if (!reset.empty()) out += kOsc + std::string("104") + reset + kSt;
  return out;
}

std::string PaletteRestore(const OutputPath& path, const SavedPalette& saved,
                           const std::bitset<256>& touched) {
  if (path.colours == ColourMode::kPalette256) return XtermPaletteRestore(saved, touched);
  if (path.colours != ColourMode::kPalette16 || touched.none()) return "";
  return path.palette16_osc4 ? std::string(kOsc) + "104" + kSt : kLinuxPaletteReset;
}

void PaletteSlots::Sync(const std::array<uint32_t, 256>& wanted, const std::bitset<256>& used,
                        std::string& out) {
  if (!IsPaletteMode(mode_)) return;
  const size_t slots = mode_ == ColourMode::kPalette256 ? 256 : 16;
  bool open = false;
  for (size_t i = 0; i < slots; ++i) {
    if (!used[i] || shown_[i] == wanted[i]) continue;
    const uint32_t rgb = wanted[i];
    if (mode_ == ColourMode::kPalette256) {
      out += open ? ";" : "\x1b]4;";
      open = true;
      AppendXtermPaletteEntry(i, rgb, out);
    } else if (osc4_) {
      out += "\x1b]4;";
      AppendXtermPaletteEntry(static_cast<size_t>(AnsiOfPc(static_cast<int>(i))), rgb, out);
      out += kSt;
    } else {
      out += "\x1b]P";  // the console's slots are in ANSI order
      out += kHex[AnsiOfPc(static_cast<int>(i))];
      AppendHex2(out, rgb >> 16);
      AppendHex2(out, rgb >> 8);
      AppendHex2(out, rgb);
    }
    shown_[i] = rgb;
    touched_.set(i);
  }
  if (open) out += kSt;
}

}  // namespace dos
