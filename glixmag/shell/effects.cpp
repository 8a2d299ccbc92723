#include "glixmag/shell/effects.h"

#include "glixmag/content/screens.h"
#include "glixmag/graphics/credits.h"
#include "glixmag/graphics/crunched_screen.h"
#include "glixmag/graphics/fades.h"
#include "glixmag/graphics/plasma.h"
#include "glixmag/graphics/sand.h"
#include "glixmag/shell/main_menu.h"
#include "glixmag/shell/random.h"
#include "platform/core/console.h"
#include "platform/core/keys.h"

namespace glix {

namespace {

// One key, with the scan code that follows the 0 of an extended key, so that
// the scan code is not read later as a key of its own.
uint8_t DiscardKey() {
  uint8_t ch = dos::GetKey();
  if (ch == 0) dos::GetKey();
  return ch;
}

// The sand leaves the Esc that ended it in the queue, behind any keys pressed
// while it ran. They all go, up to and including that Esc; keys typed after
// it stay. Nothing is waited for.
void DiscardThroughEsc() {
  while (dos::KeyWaiting())
    if (DiscardKey() == dos::key::kEsc) return;
}

void BackToMainMenu(int entry) {
  FadeOutSequence();
  dos::ClearScreen();
  DrawCrunchedScreen(MainMenuScreen.bytes, MainMenuScreen.length);
  Highlight(entry);
}

}  // namespace

void RunEffect() {
  Randomize();
  if (Random(2) == 0) {
    RunSand();
    DiscardThroughEsc();
  } else {
    RunPlasma();
  }
  dos::SetCursorShape(dos::kCursorHidden);  // the text mode shows it again
  BackToMainMenu(kEffectsEntry);
  FadeIn();
}

void CreditsSequence() {
  FadeOutSequence();
  dos::ClearScreen();
  FadeIn();
  RunCredits();
  BackToMainMenu(kCreditsEntry);
  dos::SetCursorShape(dos::kCursorHidden);
  FadeIn();
  DiscardKey();  // the key that stopped the scroller
}

}  // namespace glix
