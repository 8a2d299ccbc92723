// The DOS program's run time: ending with an exit code, numbered run-time
// errors, and starting a program on the chosen host.
//
// Ending the program throws ProgramExit, which unwinds to RunProgram, so guard
// objects on the way (the music kit, open files) are released and the host
// gives the terminal back.
#pragma once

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
constexpr int kErrBadNumber = 106;

[[noreturn]] void EndProgram(int code);

// "Runtime error N at PLACE." on the console, then the program ends with code N.
[[noreturn]] void RunError(int number, std::string_view place);

using ProgramMain = void (*)(const std::vector<std::string>& args);

// Entry for main(): picks the host from the environment setting DOSHOST
// ("terminal", the default; "sdl"; "headless" with DOSHOST_SCRIPT and
// DOSHOST_DUMP), runs the program and returns its exit code.
int RunProgram(int argc, char** argv, ProgramMain program);

// Runs the program on a given host (tests). The machine is reset first.
int RunWithHost(Host& host, const std::vector<std::string>& args, ProgramMain program);

// The arguments of this run, without the program name.
const std::vector<std::string>& ProgramArgs();

}  // namespace dos
