// The terminal's modes and the signals that can end a program.
//
// Raw mode takes every key as it is typed (no echo, no line editing, no
// signal keys: Ctrl-C arrives as byte 3 and means Ctrl-Break), and the
// descriptor does not block, so that a stalled terminal never holds the
// program up. The modes the terminal had before are put back on every way
// out: the host's normal end, exit(), SIGINT, SIGTERM and SIGHUP (which end
// the program at its next safe point, a wait or a file operation
// (runtime.h), so that its guards run; a second one ends it at once, writing
// nothing to the terminal and removing the temporary files (temporary_files.h)),
// the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGABRT and SIGILL, and SIGQUIT,
// after which the signal is raised again. A stop from outside (SIGTSTP) gives the terminal
// back for the time the program is stopped; raw mode returns with SIGCONT. The escape codes that
// undo what the host turned on (keyboard protocols, cursor shape, colours) are kept ready as bytes,
// so the signal handlers restore with write() and tcsetattr() alone.
#pragma once

#include <string_view>

namespace dos::tty {

// Puts the terminal on `fd` into raw mode and makes `fd` non-blocking; false
// when it is not a terminal.
bool EnterRawMode(int fd);
// Raw mode again (after the program was stopped and continued).
void ReenterRawMode();

// The escape codes written before the modes are restored.
void SetResetSequence(std::string_view bytes);

// Writes the reset sequence (what the terminal takes of it at once) and
// restores the modes. Harmless when nothing is to be restored.
void Restore();

// Installs the handlers. `terminal`: also restore on crash signals.
void InstallSignalHandlers(bool terminal);

// A descriptor that becomes readable when a signal arrived, to poll with the
// input; Drain empties it.
int WakeFd();
void DrainWake();

// The signal that asks the program to end (SIGINT, SIGTERM, SIGHUP), or 0.
int EndSignal();
// The exit code for it: 255 for SIGINT (Ctrl-Break), 128 + n for the others.
int ExitCodeFor(int signal);

// True once after the terminal was resized (SIGWINCH) or continued (SIGCONT).
bool TakeResize();
bool TakeContinued();

}  // namespace dos::tty
