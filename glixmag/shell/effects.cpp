#include "glixmag/shell/effects.h"

namespace glix {

// The effects and the credits scroller are not in this release yet: their
// entries leave the menu as it is, with the bar on the entry.
void RunEffect() {}

void CreditsSequence() {}

}  // namespace glix
