// The last bytes for a terminal that takes nothing at the end (a frozen SSH
// link, a terminal stopped with Ctrl-S): the program does not wait for it.
// A small detached process of its own writes them once the terminal reads
// again, or gives up after a time; the program ends meanwhile.
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

// How long the detached writer waits for the terminal to read again.
constexpr int64_t kLateWriteLimitUs = 120000000;

// Hands `bytes` to a process of its own that writes them to `fd` as the
// terminal takes them, for at most `limit_us`; false when none could start.
bool WriteWhenTerminalReads(int fd, std::string_view bytes, int64_t limit_us = kLateWriteLimitUs);

}  // namespace dos
