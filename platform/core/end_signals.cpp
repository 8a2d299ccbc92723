#include "platform/core/end_signals.h"

#include <csignal>
#include <cstring>

#include "platform/core/runtime.h"
#include "platform/core/temporary_files.h"

namespace dos {

namespace {

volatile std::sig_atomic_t g_asked = 0;

void OnEndSignal(int sig) {
  int code = ExitCodeForSignal(sig);
  if (g_asked) {
    EndNow(code);
    return;
  }
  g_asked = 1;
  RequestEnd(code);
}

}  // namespace

int ExitCodeForSignal(int signal) { return signal == SIGINT ? 255 : 128 + signal; }

void InstallEndSignals() {
  g_asked = 0;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace dos
