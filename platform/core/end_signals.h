// The end signals of a host without a terminal of its own (the headless
// machine, the window): SIGINT, SIGTERM and SIGHUP end the program at its
// next safe point (runtime.h) with 255 for SIGINT (as Ctrl-Break) and 128 +
// the signal's number otherwise; a second one ends it at once, removing the
// temporary files (temporary_files.h). A blocked open or read returns when
// one comes (no SA_RESTART), so that the program sees it.
#pragma once

namespace dos {

void InstallEndSignals();

int ExitCodeForSignal(int signal);

}  // namespace dos
