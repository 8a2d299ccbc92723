// The DOS program's run time: ending with an exit code, numbered run-time
// errors, and running a program on a host.
//
// Ending the program throws ProgramExit, which unwinds to RunWithHost, so guard
// objects on the way (the music kit, open files) are released and the host
// gives the terminal back.
//
// An end asked for from outside (SIGINT, SIGTERM, SIGHUP) is only recorded
// when it comes; the program ends at its next safe point. Every wait is one,
// and so is every call of the file services, so that a program that never
// waits (a long pass over a file) ends promptly too, its files abandoned
// (dosfile.h).
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class Host;

struct ProgramExit {
  int code;
};

// Run-time error numbers.
constexpr int kErrReadPastEnd = 100;
constexpr int kErrDiskWrite = 101;
constexpr int kErrBadNumber = 106;

[[noreturn]] void EndProgram(int code);

// "Runtime error N at PLACE." on the console, then the program ends with code N.
[[noreturn]] void RunError(int number, std::string_view place);

// Records an end for the next safe point, with this exit code (not 0).
// Async-signal-safe: the signal handlers call it.
void RequestEnd(int exit_code) noexcept;

namespace detail {
extern volatile std::sig_atomic_t end_code;  // an end requested, or 0
extern int polls_due_in;                     // safe points until the next poll
void ReachSafePoint();
}  // namespace detail

// The exit code of an end asked for from outside, or 0: for a host that
// waits in a loop of its own.
inline int EndRequested() { return detail::end_code; }

// A safe point: ProgramExit when an end was requested. Every 256th call also
// gives the host a look at its input and signals without waiting
// (Host::Poll), so that a Ctrl-Break typed during a long pass is seen. Never
// throws while an exception unwinds (a file closed by a guard), and does
// nothing outside a run. Cheap enough for every record of a file.
inline void SafePoint() {
  if (detail::end_code != 0 || --detail::polls_due_in <= 0) detail::ReachSafePoint();
}

// A program's body: its arguments, without the program name.
using ProgramMain = std::function<void(const std::vector<std::string>& args)>;

// Runs the program on a host and returns its exit code. The machine is reset
// first. (Programs start through RunProgram in platform/launch.h.)
int RunWithHost(Host& host, const std::vector<std::string>& args, const ProgramMain& program);

// The arguments of this run, without the program name.
const std::vector<std::string>& ProgramArgs();

}  // namespace dos
