#include "platform/core/machine.h"

#include <new>

#include "platform/core/vga.h"

namespace dos {

Machine& M() {
  static Machine machine;
  return machine;
}

void ResetMachine() {
  Machine& m = M();
  int64_t now = m.now_us;
  // In place: a machine is too large to build on the stack and copy.
  m.~Machine();
  new (&m) Machine();
  m.now_us = now;
  SetVideoMode(kModeText);
}

}  // namespace dos
