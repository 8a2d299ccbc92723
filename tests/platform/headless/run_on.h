// Runs a piece of program code on a fresh headless machine, as a whole program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"

namespace dos::testing {

inline int RunOn(HeadlessHost& host, const std::function<void()>& body) {
  return RunWithHost(host, {}, [&](const std::vector<std::string>&) { body(); });
}

}  // namespace dos::testing
