// The main menu: eleven entries over the stored menu picture.
#pragma once

#include <cstdint>

namespace glix {

constexpr int kMenuEntries = 11;
// The entries after the articles (1..7).
constexpr int kMusicEntry = 8, kEffectsEntry = 9, kCreditsEntry = 10, kQuitEntry = 11;

// The label of entry 1..11, exactly 20 characters, written at column 3 of row entry + 7.
const char* MenuLabel(int entry);
inline int MenuRow(int entry) { return entry + 7; }

void Highlight(int entry);    // white on red
void Unhighlight(int entry);  // light grey on black

// Runs the menu loop until Esc or "Quit!".
void MenuLoop();

}  // namespace glix
