// The run's temporary files (new versions of files still being written,
// old versions kept while a new one takes their place) and the end that
// cannot wait for the program's guards.
//
// An end signal that comes a second time ends the program at once, from the
// signal handler: EndNow removes every temporary file still registered and
// exits. A step that must not be cut (files taking their places, an old
// version being put back) is an UnbreakableStep: an EndNow during it is held
// until the step is done, when the files are consistent again.
#pragma once

#include <string>

namespace dos {

// Registers a file to be removed by EndNow; gives a handle for Forget, or -1
// when all slots are taken (the file is then left to its owner's own removal).
int RegisterTemporary(const std::string& path) noexcept;
void ForgetTemporary(int handle) noexcept;

// Async-signal-safe: unlinks every registered file and exits with the code
// (after the current unbreakable step, if there is one).
void EndNow(int exit_code) noexcept;

class UnbreakableStep {
 public:
  UnbreakableStep() noexcept;
  ~UnbreakableStep();
  UnbreakableStep(const UnbreakableStep&) = delete;
  UnbreakableStep& operator=(const UnbreakableStep&) = delete;
};

}  // namespace dos
