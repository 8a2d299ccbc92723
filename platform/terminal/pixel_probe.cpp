#include "platform/terminal/pixel_probe.h"

#include <algorithm>

namespace dos {

namespace {

// A 1 x 1 RGB image, checked and not kept (a=q); the answer names its id.
constexpr char kKittyGraphicsQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr char kCellSizeQuery[] = "\x1b[16t";
constexpr char kAreaSizeQuery[] = "\x1b[14t";
constexpr char kRegistersQuery[] = "\x1b[?1;1;0S";
constexpr char kRegistersSet256[] = "\x1b[?1;3;256S";
constexpr char kRegistersDefault[] = "\x1b[?1;2;0S";

}  // namespace

std::string PixelQueries() {
  return std::string(kKittyGraphicsQuery) + kCellSizeQuery + kAreaSizeQuery + kRegistersQuery +
         kRegistersSet256;
}

std::string PixelSizeQueries() { return std::string(kCellSizeQuery) + kAreaSizeQuery; }

std::string RegistersRestore(const PixelAnswers& a) {
  if (a.registers_set <= 0 || a.registers == a.registers_set) return {};
  if (a.registers <= 0) return kRegistersDefault;
  return "\x1b[?1;3;" + std::to_string(a.registers) + "S";
}

std::string RegistersRequest(const PixelAnswers& a) {
  return a.registers_set > 0 && a.registers != a.registers_set ? kRegistersSet256 : "";
}

bool PixelAnswers::Take(const KeyEvent& ev) {
  switch (ev.kind) {
    case KeyEvent::kDeviceReply: sixel = sixel || ev.sixel; return false;  // the host's too
    case KeyEvent::kKittyGraphicsReply: kitty = ev.value != 0; return true;
    case KeyEvent::kRegistersReply:
      // The read's answer, then the request's (and the request's again
      // after a stop, which changes nothing).
      if (register_answers++ == 0) {
        registers = ev.value;
      } else if (register_answers == 2) {
        registers_set = ev.value;
      }
      return true;
    case KeyEvent::kPixelSizeReply:
      (ev.number == 6 ? cell_w : area_w) = ev.width;
      (ev.number == 6 ? cell_h : area_h) = ev.value;
      return true;
    default: return false;
  }
}

PixelChoice ChoosePixels(bool asked, const PixelAnswers& a, int columns, int rows, int window_w,
                         int window_h) {
  PixelChoice c;
  if (!asked || columns <= 0 || rows <= 0) return c;
  if (a.cell_w > 0 && a.cell_h > 0) {
    c.cell_w = a.cell_w, c.cell_h = a.cell_h;
  } else if (a.area_w > 0 && a.area_h > 0) {
    c.cell_w = a.area_w / columns, c.cell_h = a.area_h / rows;
  } else if (window_w > 0 && window_h > 0) {
    c.cell_w = window_w / columns, c.cell_h = window_h / rows;
  }
  if (c.cell_w <= 0 || c.cell_h <= 0) return c;
  c.rows = std::min(rows, 25);
  if (a.kitty) {
    c.protocol = PixelProtocol::kKitty;
  } else if (a.sixel) {
    c.protocol = PixelProtocol::kSixel;
    const int registers = a.registers_set > 0 ? a.registers_set : a.registers;
    if (registers > 0) c.registers = std::min(registers, 256);
  }
  return c;
}

}  // namespace dos
