// Decoded keys into the machine: the BIOS keyboard queue and the keyboard
// controller's data port (60h).
//
// A press puts the key's make code on the port; its release puts the make
// code with bit 7 set (the break code). Terminals that report releases (the
// kitty keyboard protocol) give them as they happen; for every other key the
// release is assumed a little after the press, as a quick typist's would be.
// The BIOS queue holds 15 keys; keys typed beyond that wait in the host
// rather than being lost, and move in as the program takes keys out.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/core/machine.h"
#include "platform/terminal/key_decoder.h"

namespace dos {

constexpr size_t kBiosQueueKeys = 15;
constexpr int64_t kAssumedReleaseUs = 75000;

class KeyDelivery {
 public:
  // A press or a release. `release_reported`: the terminal will report the
  // release of this press itself.
  void Take(Machine& m, const KeyEvent& ev, int64_t now_us, bool release_reported);

  // Moves waiting keys into the queue and gives the assumed release when due.
  void Service(Machine& m, int64_t now_us);

  bool Waiting() const { return !waiting_.empty(); }

  // Takes back the keys not yet read by the program, from the BIOS queue and
  // from those waiting, in the order they were typed.
  std::deque<KeyPress> TakeBack(Machine& m);

 private:
  std::deque<KeyPress> waiting_;
  int64_t release_due_us_ = -1;
  uint8_t release_make_ = 0;
};

}  // namespace dos
