#include "nodequest/toolkit/keys.h"

#include "platform/core/console.h"

namespace toolkit {

namespace {

Key_Hook Current_Hook = nullptr;

constexpr int kPauseStepMs = 100;

}  // namespace

int Key_Code_Of_Scan(uint8_t scan) {
  bool plain = (scan >= 15 && scan <= 25) || (scan >= 30 && scan <= 38) ||
               (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) ||
               (scan >= 71 && scan <= 73) || scan == 75 || scan == 77 ||
               (scan >= 79 && scan <= 127);
  if (plain) return Scan_Key(scan);
  if (scan >= 128 && scan <= 140) return scan + 6;
  return -1;
}

void Set_Key_Hook(Key_Hook hook) { Current_Hook = hook; }

uint8_t Wait_Key() {
  uint8_t code = 0;
  for (;;) {
    uint8_t ch = dos::GetKey();
    if (ch != 0) {
      code = ch < 128 ? ch : Key_Foreign_Char;
      break;
    }
    int extended = Key_Code_Of_Scan(dos::GetKey());
    if (extended >= 0) {
      code = static_cast<uint8_t>(extended);
      break;
    }
  }
  if (Current_Hook) Current_Hook(code);
  return code;
}

void Pause_Or_Key(int milliseconds) {
  for (int waited = 0;; waited += kPauseStepMs) {
    if (dos::KeyWaiting()) {
      if (dos::GetKey() == 0) dos::GetKey();
      return;
    }
    if (waited >= milliseconds) return;
    dos::Delay(kPauseStepMs);
  }
}

}  // namespace toolkit
