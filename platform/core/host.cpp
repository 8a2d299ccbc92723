#include "platform/core/host.h"

namespace dos {

namespace {
Host* g_host = nullptr;
}

Host& H() { return *g_host; }
void SetHost(Host* host) { g_host = host; }

}  // namespace dos
