// The effects and the credits reached from the main menu of the whole
// magazine: each comes back to the menu with its own entry highlighted, and
// the keys that ended it do not act on the menu.
#include <gtest/gtest.h>

#include <string>

#include "glixmag/shell/main_menu.h"
#include "platform/core/console.h"
#include "tests/glixmag/shell/magazine_run.h"

namespace glix {
namespace {

using namespace glix::testing;

constexpr uint8_t kBar = 0x4F, kNormal = 0x07;

// The highlighted entry, 0 when the screen is not the main menu.
int BarEntry(const dos::Machine& m) {
  if (m.mode != dos::kModeText) return 0;
  int found = 0;
  for (int e = 1; e <= kMenuEntries; ++e) {
    if (Cells(m, 3, MenuRow(e), 20) != MenuLabel(e)) return 0;
    uint8_t a = AttrAt(m, 3, MenuRow(e));
    if (a == kBar && found == 0) {
      found = e;
    } else if (a != kNormal) {
      return 0;
    }
  }
  return found;
}

std::string Keys(const char* key, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += std::string(key) + " ";
  return s;
}

const std::string kToEffects = "@" + std::to_string(kMenuReadyMs) + " " + Keys("Down", 8);
const std::string kToCredits = "@" + std::to_string(kMenuReadyMs) + " " + Keys("Down", 9);

// With the menu's keys at kMenuReadyMs, the effects entry picks the sand on
// seed 0 and the plasma on seed 1.
struct Pick {
  int64_t seed;
  int mode;
};
constexpr Pick kSand{0, dos::kMode12h}, kPlasma{1, dos::kMode13h};

int RunWithSeed(MagazineRun& run, const Pick& pick) {
  run.host.time_of_day_start_us = pick.seed;
  return run.Run();
}

TEST(EffectsEntry, RunsEitherEffectAndComesBackOnEntryNine) {
  for (const Pick& pick : {kSand, kPlasma}) {
    SCOPED_TRACE(pick.seed);
    MagazineRun run(kToEffects + "Enter +6000 snap:effect Esc +4000 snap:menu Down snap:moved Esc");
    EXPECT_EQ(RunWithSeed(run, pick), 0);
    EXPECT_EQ(run.Snap("effect").mode, pick.mode);
    const dos::Machine& menu = run.Snap("menu");
    EXPECT_EQ(BarEntry(menu), 9);
    EXPECT_EQ(menu.cursor_shape, dos::kCursorHidden);
    EXPECT_EQ(menu.dac[7].r, 0x2A);  // faded in
    EXPECT_EQ(BarEntry(run.Snap("moved")), 10);
    EXPECT_FALSE(testkit::Exists("PLASMA.IMG")) << "the cache goes when the magazine quits";
  }
}

// Keys pressed while the sand runs stay queued behind its Esc; they go with
// it (Alt-], 0 and 27, as one key), and a key queued after the Esc still
// reaches the menu. (10001 ms is 0.8 ms after a retrace began, when the sand
// is running its frames: the Esc shows at the port at once and the Down comes
// in behind it before the effect has ended.) The plasma takes the same keys
// itself: x is ignored, Up changes the speed, Alt-] does nothing, Esc ends it.
TEST(EffectsEntry, KeysUpToTheEscThatEndedTheEffectAreDiscarded) {
  for (const Pick& pick : {kSand, kPlasma}) {
    SCOPED_TRACE(pick.seed);
    MagazineRun run(
        kToEffects +
        "Enter @9000 'x' Alt-] Up @9500 snap:effect @10001 Esc Down @14000 snap:menu Esc");
    EXPECT_EQ(RunWithSeed(run, pick), 0);
    const dos::Machine& effect = run.Snap("effect");
    EXPECT_EQ(effect.mode, pick.mode);
    EXPECT_EQ(effect.keyboard.queue.size(), pick.mode == dos::kMode12h ? 3u : 0u);
    EXPECT_EQ(BarEntry(run.Snap("menu")), 10);
  }
}

// The Esc that ends the scroller is taken after the menu is back.
TEST(CreditsEntry, ScrollsThenComesBackOnEntryTenWithTheKeyTaken) {
  MagazineRun run(kToCredits + "Enter +3000 snap:credits Esc +4000 snap:menu Down snap:moved Esc");
  EXPECT_EQ(run.Run(), 0);
  const dos::Machine& credits = run.Snap("credits");
  EXPECT_EQ(credits.mode, dos::kModeTweaked);
  EXPECT_EQ(credits.dac[40].r, 0x3F);  // faded in: the default palette's rainbow
  const dos::Machine& menu = run.Snap("menu");
  EXPECT_EQ(BarEntry(menu), 10);
  EXPECT_EQ(menu.cursor_shape, dos::kCursorHidden);
  EXPECT_EQ(BarEntry(run.Snap("moved")), 11);
}

// An extended key that ends the scroller goes with its scan code: Alt-] is
// (0, 27), and a 27 left behind would quit the magazine as Esc does.
TEST(CreditsEntry, AnExtendedKeyIsTakenWithItsScanCode) {
  MagazineRun run(kToCredits + "Enter +3000 Alt-] +4000 snap:menu Down snap:moved Esc");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(BarEntry(run.Snap("menu")), 10);
  EXPECT_EQ(BarEntry(run.Snap("moved")), 11);
}

}  // namespace
}  // namespace glix
