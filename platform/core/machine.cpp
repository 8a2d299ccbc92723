#include "platform/core/machine.h"

#include "platform/core/vga.h"

namespace dos {

Machine& M() {
  static Machine machine;
  return machine;
}

int TextColourDacIndex(int c) {
  static constexpr int kIndex[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  return kIndex[c & 15];
}

void ResetMachine() {
  Machine& m = M();
  int64_t now = m.now_us;
  m = Machine{};
  m.now_us = now;
  SetVideoMode(kModeText);
}

}  // namespace dos
