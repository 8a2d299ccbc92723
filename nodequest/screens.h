// The screens around the form: the usage notice, the text pager, the title
// banner, the background below it, and the key hook with its quit confirmation.
#pragma once

#include <cstdint>
#include <string>

namespace nodequest {

// The optional texts shown before the form and after the letter, from the
// current folder or else from the pack's share folder (dos::DataFile).
constexpr const char* kIntroText = "Intro.txt";
constexpr const char* kInfoText = "Info.txt";

void ShowUsageNotice();

// Shows the text file 22 lines a page in a blue frame, with a prompt after
// each page.
void PageTextFile(const std::string& name);

// The window across rows 1-3 that stays for the whole run.
void DrawTitleBanner();

// The shaded background below the banner, rows 4-25, that the form and the
// equipment questions stand on.
void DrawBackground();

// Sees every key first from the banner on: Esc asks whether to quit, F2 shows
// the state list while the State field is active.
void NodeKeyHook(uint8_t code);

// " I'm Sure " ends the program at once; " NeverMind " or Esc returns.
void QuitConfirmation();

// After the letter: back to the screen of the start, with a line that names
// the letter written.
void ShowLetterWritten(const std::string& name);

// A numbered run-time error, its message on a cleared bottom row (not over
// whatever screen the failure met).
[[noreturn]] void NodeRunError(int error, const char* place);

}  // namespace nodequest
