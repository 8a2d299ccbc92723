#include "platform/core/host.h"

#include <time.h>

namespace dos {

namespace {
Host* g_host = nullptr;
}

Host& H() { return *g_host; }

int64_t MonotonicUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t Host::TimeOfDayUs(const Machine&) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return seconds * 1000000 + now.tv_nsec / 1000;
}
void SetHost(Host* host) { g_host = host; }

}  // namespace dos
