// A host for runs without a terminal: the text that the program writes goes to
// standard output as plain lines, input comes from standard input, time is the
// wall clock. Nothing is drawn.
#pragma once

#include <memory>

#include "platform/core/host.h"

namespace dos {

std::unique_ptr<Host> MakePlainHost();

}  // namespace dos
