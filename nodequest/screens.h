// The screens around the form: the usage notice, the text pager, the title
// banner, the background below it, and the key hook with its quit confirmation.
#pragma once

#include <cstdint>
#include <string>

namespace nodequest {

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

}  // namespace nodequest
