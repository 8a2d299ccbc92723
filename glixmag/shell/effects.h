// The VGA effects and the credits, reached from the main menu.
#pragma once

namespace glix {

// Runs one of the VGA effects and brings back the main menu with its entry highlighted.
void RunEffect();

// The credits: scrolled in the 256 x 256 mode, then back to the main menu.
void CreditsSequence();

}  // namespace glix
