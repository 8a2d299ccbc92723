// The SDL2 window host: the machine's screen in a resizable window, keys from
// the window's keyboard, time from the wall clock.
#pragma once

#include <memory>

#include "platform/core/host.h"

namespace dos {

// A host that opens its window at Start. Without a display it prints why on
// standard error and ends the program there with exit code 1.
std::unique_ptr<Host> MakeSdlHost();

}  // namespace dos
