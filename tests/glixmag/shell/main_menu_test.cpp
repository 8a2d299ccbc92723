#include <gtest/gtest.h>

#include "glixmag/shell/main_menu.h"
#include "glixmag/shell/music_kit.h"
#include "glixmag/shell/shell_state.h"
#include "platform/core/console.h"
#include "tests/glixmag/shell/magazine_run.h"

namespace glix {
namespace {

using namespace glix::testing;

constexpr uint8_t kBar = 0x4F, kNormal = 0x07;

int BarEntry(const dos::Machine& m) {
  int found = 0;
  for (int e = 1; e <= kMenuEntries; ++e) {
    uint8_t a = AttrAt(m, 3, MenuRow(e));
    if (a == kBar) {
      EXPECT_EQ(found, 0) << "two bars";
      found = e;
    } else {
      EXPECT_EQ(a, kNormal) << "entry " << e;
    }
    EXPECT_EQ(Cells(m, 3, MenuRow(e), 20), MenuLabel(e));
  }
  return found;
}

std::string At(int ms) { return "@" + std::to_string(ms) + " "; }

TEST(MainMenu, StartsWithTheSplashThenFadesInTheMenuOnEntryOne) {
  MagazineRun run(At(4900) + "snap:splash " + At(kMenuReadyMs) + "snap:menu Esc");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(run.Snap("splash").mode, dos::kMode13h);
  const dos::Machine& menu = run.Snap("menu");
  EXPECT_EQ(menu.mode, dos::kModeText);
  EXPECT_EQ(BarEntry(menu), 1);
  EXPECT_EQ(menu.cursor_shape, dos::kCursorHidden);
  EXPECT_EQ(menu.dac[7].r, 0x2A);  // faded back in to the text colours
  EXPECT_EQ(menu.dac[63].g, 63);
  EXPECT_GT(run.host.audio_rate_hz, 0);  // the music kit opened its sound
}

// The random choices follow the time of day, which the headless host keeps
// on its virtual clock from a given start: the same start gives the same
// splash and tune, and the README's seeds show each splash.
TEST(MainMenu, TheSameSeedPicksTheSameSplashAndTune) {
  struct Pick {
    uint8_t splash_pixel;
    int16_t tune;
  };
  auto run_with = [](int64_t seed) {
    MagazineRun run(At(2500) + "snap:splash " + At(kMenuReadyMs) + "Esc");
    WriteFile("gmag06-2.dat", SplashBytes(2));
    run.host.time_of_day_start_us = seed;
    EXPECT_EQ(run.Run(), 0);
    return Pick{run.Snap("splash").frame[0], MusicState};
  };
  for (int64_t seed : {int64_t{0}, int64_t{1}, int64_t{5}, int64_t{86399000000}}) {
    Pick first = run_with(seed), again = run_with(seed);
    EXPECT_EQ(first.splash_pixel, again.splash_pixel) << seed;
    EXPECT_EQ(first.tune, again.tune) << seed;
  }
  EXPECT_EQ(run_with(1).splash_pixel, 1) << "seed 1 shows gmag06-1.dat";
  EXPECT_EQ(run_with(0).splash_pixel, 2) << "seed 0 shows gmag06-2.dat";
}

TEST(MainMenu, BarMovesWithUpAndDownWithoutWrapping) {
  std::string script = At(kMenuReadyMs) + "Down Down snap:three Up snap:two Up Up snap:top ";
  for (int i = 0; i < 12; ++i) script += "Down ";
  script += "snap:bottom Esc";
  MagazineRun run(script);
  run.Run();
  EXPECT_EQ(BarEntry(run.Snap("three")), 3);
  EXPECT_EQ(BarEntry(run.Snap("two")), 2);
  EXPECT_EQ(BarEntry(run.Snap("top")), 1);
  EXPECT_EQ(BarEntry(run.Snap("bottom")), 11);
}

TEST(MainMenu, OtherKeysDoNothing) {
  MagazineRun run(
      At(kMenuReadyMs) +
      "Down snap:before 'a' '7' 'X' F1 F10 PgUp PgDn Home Left Tab Space snap:after Esc");
  run.Run();
  EXPECT_EQ(run.Snap("before").cells, run.Snap("after").cells);
  EXPECT_EQ(BarEntry(run.Snap("after")), 2);
}

TEST(MainMenu, EscOrQuitShowsTheClosingLineForTwoSecondsAndEnds) {
  for (const char* keys :
       {"Down Down Esc", "Up End Down Down Down Down Down Down Down Down Down Down Enter"}) {
    MagazineRun run(At(kMenuReadyMs) + keys + " +1500 snap:closing");
    EXPECT_EQ(run.Run(), 0) << keys;
    const dos::Machine& closing = run.Snap("closing");
    const dos::Machine& end = *run.host.final_machine;
    // The closing screen draws row 1 only, stays up 2000 ms after its fade-in and
    // is left on the screen with the cursor on row 3 in the normal shape.
    EXPECT_NE(dos::RowBytes(end, 1), std::string(80, ' ')) << keys;
    for (int row = 2; row <= 25; ++row)
      EXPECT_EQ(dos::RowBytes(end, row), std::string(80, ' ')) << row;
    EXPECT_EQ(closing.cells, end.cells);
    EXPECT_EQ(end.cursor_y, 2);
    EXPECT_EQ(end.cursor_x, 0);
    EXPECT_EQ(end.cursor_shape, dos::kCursorNormal);
    EXPECT_EQ(end.dac[63].r, 63);
  }
}

TEST(MainMenu, ClosingTakesTwoFadesAndTwoSeconds) {
  MagazineRun run(At(kMenuReadyMs) + "Esc");
  run.Run();
  int64_t took_ms = run.host.final_machine->now_us / 1000 - kMenuReadyMs;
  EXPECT_GE(took_ms, 2000 + 2 * 900);
  EXPECT_LE(took_ms, 2000 + 2 * 950);
}

struct MissingCase {
  bool first_present, second_present;
  const char* named;
};

TEST(MainMenu, MissingDataFileGivesItsNoticeAndExitCodeZero) {
  for (MissingCase c :
       {MissingCase{false, true, "GMAG06-1.DAT"}, MissingCase{true, false, "GMAG06-2.DAT"},
        MissingCase{false, false, "GMAG06-1.DAT"}}) {
    MagazineRun run("", false);
    if (c.first_present) WriteFile("gmag06-1.dat", SplashBytes());
    if (c.second_present) WriteFile("GMAG06-2.DAT", SplashBytes());  // any case of the name will do
    EXPECT_EQ(run.Run(), 0);
    const dos::Machine& m = *run.host.final_machine;
    const std::string lines[] = {
        "",
        "GLiXmag was unable to find one if its data files.",
        "",
        std::string("Please make sure ") + c.named + " is in the same directory you are",
        "running GLiXmag from.  If your GLiXmag did NOT come with the file",
        "GMAG06-1.DAT, you are running a bootlegged version of GLiXmag,",
        "Be sure to inform your sysop and have him/her get the OFFICIAL",
        "release.",
        "",
    };
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(dos::RowBytes(m, i + 1), lines[i] + std::string(80 - lines[i].size(), ' ')) << i;
      if (!lines[i].empty()) {
        EXPECT_EQ(AttrAt(m, 1, i + 1), 0x0C) << i;
      }
    }
    EXPECT_EQ(m.attr, 0x07);
    EXPECT_EQ(m.mode, dos::kModeText);
    EXPECT_EQ(run.host.audio_rate_hz, 0);  // nothing else has started
  }
}

TEST(MainMenu, PlasmaCacheIsDeletedAtExitUnderAnyCase) {
  {
    MagazineRun run(At(kMenuReadyMs) + "Esc");
    WriteFile("Plasma.Img", std::string(64000, '\0'));
    EXPECT_EQ(run.Run(), 0);
    EXPECT_FALSE(testkit::Exists("Plasma.Img"));
  }
  {
    MagazineRun run(At(kMenuReadyMs) + "Esc");  // absent: no error
    EXPECT_EQ(run.Run(), 0);
  }
}

TEST(MainMenu, EntriesReturnWithTheirBarInPlace) {
  // An article and the effects entry both come back to the menu on their entry.
  MagazineRun run(At(kMenuReadyMs) +
                  "Down Down Enter +3000 Esc +3000 snap:article "
                  "Down Down Down Down Down Down Enter +5000 Esc +4000 snap:effects Esc");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(BarEntry(run.Snap("article")), 3);
  EXPECT_EQ(BarEntry(run.Snap("effects")), 9);
}

TEST(MainMenu, KitIsReleasedOnCtrlBreak) {
  MagazineRun run(At(kMenuReadyMs) + "Ctrl-Break");
  EXPECT_EQ(run.Run(), 255);
  EXPECT_FALSE(MusicPlayer.Initialised());
}

}  // namespace
}  // namespace glix
