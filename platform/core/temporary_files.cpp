#include "platform/core/temporary_files.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace dos {

namespace {

// Plain static data: the signal handlers read it.
constexpr int kSlots = 32;
struct Slot {
  volatile std::sig_atomic_t used;
  char path[PATH_MAX];
};
Slot g_slots[kSlots];
volatile std::sig_atomic_t g_unbreakable = 0;  // depth of unbreakable steps
volatile std::sig_atomic_t g_end_held = 0;     // an EndNow's exit code, held

void RemoveAll() noexcept {
  for (Slot& s : g_slots)
    if (s.used) ::unlink(s.path);
}

}  // namespace

int RegisterTemporary(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = g_slots[i];
    if (s.used) continue;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it counts
    s.used = 1;
    return i;
  }
  return -1;
}

void ForgetTemporary(int handle) noexcept {
  if (handle >= 0 && handle < kSlots) g_slots[handle].used = 0;
}

void EndNow(int exit_code) noexcept {
  if (g_unbreakable > 0) {
    g_end_held = exit_code;
    return;
  }
  RemoveAll();
  _exit(exit_code);
}

UnbreakableStep::UnbreakableStep() noexcept { g_unbreakable = g_unbreakable + 1; }

UnbreakableStep::~UnbreakableStep() {
  g_unbreakable = g_unbreakable - 1;
  if (g_unbreakable == 0 && g_end_held != 0) EndNow(g_end_held);
}

}  // namespace dos
