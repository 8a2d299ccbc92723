#include "platform/core/runtime.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/core/console.h"
#include "platform/core/host.h"
#include "platform/core/machine.h"
#include "platform/core/vga.h"

namespace dos {

namespace {
std::vector<std::string> g_args;
bool g_running = false;
constexpr int kPollEvery = 256;

void ShowRunError(int number, std::string_view place) {
  // The message has to be seen: a failure in a graphics mode comes back to text first.
  if (VideoMode() != kModeText) RestoreTextMode();
  WriteText("Runtime error ");
  WriteInt(number);
  WriteText(" at ");
  WriteText(place);
  WriteLine(".");
}
}  // namespace

void EndProgram(int code) { throw ProgramExit{code}; }

void RunError(int number, std::string_view place) {
  ShowRunError(number, place);
  throw ProgramExit{number};
}

namespace detail {
volatile std::sig_atomic_t end_code = 0;
int polls_due_in = kPollEvery;

void ReachSafePoint() {
  bool poll = polls_due_in <= 0;
  if (poll) polls_due_in = kPollEvery;
  if (!g_running || std::uncaught_exceptions() > 0) return;
  if (int code = end_code) throw ProgramExit{code};
  if (poll) H().Poll(M());
}
}  // namespace detail

void RequestEnd(int exit_code) noexcept { detail::end_code = exit_code; }

const std::vector<std::string>& ProgramArgs() { return g_args; }

int RunWithHost(Host& host, const std::vector<std::string>& args, const ProgramMain& program) {
  SetHost(&host);
  g_args = args;
  ResetMachine();
  detail::end_code = 0;
  detail::polls_due_in = kPollEvery;
  g_running = true;
  int code = 0;
  try {
    try {
      host.Start(M());
      ConsoleInit();
      program(args);
    } catch (const ProgramExit&) {
      throw;
    } catch (const std::bad_alloc&) {
      ShowRunError(203, "heap");
      code = 203;
    } catch (const std::exception& e) {
      ShowRunError(217, e.what());
      code = 217;
    }
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  g_running = false;
  host.Finish(M(), code);
  return code;
}

}  // namespace dos
