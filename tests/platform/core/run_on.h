// Runs a piece of program code on a fresh headless machine, as a whole program.
#pragma once

#include <functional>
#include <string>

#include "platform/core/headless_host.h"
#include "platform/core/runtime.h"

namespace dos::testing {

inline std::function<void()>& Body() {
  static std::function<void()> body;
  return body;
}

inline int RunOn(HeadlessHost& host, std::function<void()> body) {
  Body() = std::move(body);
  return RunWithHost(host, {}, [](const std::vector<std::string>&) { Body()(); });
}

}  // namespace dos::testing
