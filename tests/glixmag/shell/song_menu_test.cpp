// The song menu, driven through the whole magazine on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glixmag/shell/main_menu.h"
#include "glixmag/shell/music_kit.h"
#include "glixmag/shell/shell_state.h"
#include "glixmag/shell/song_menu.h"
#include "platform/core/console.h"
#include "tests/glixmag/shell/audio_measure.h"
#include "tests/glixmag/shell/magazine_run.h"

namespace glix {
namespace {

using namespace glix::testing;

constexpr uint8_t kSongBar = 0x3F, kSongNormal = 0x03;
constexpr uint8_t kMainBar = 0x4F, kMainNormal = 0x07;
constexpr int kChangeMusic = 8;
constexpr int kSettleMs = 2500;  // a fade out and in, with room to spare

std::string At(int ms) { return "@" + std::to_string(ms) + " "; }
std::string Settle() { return "+" + std::to_string(kSettleMs) + " "; }
std::string Times(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key + " ";
  return s;
}

// From the freshly shown main menu (entry 1) into the song menu.
std::string OpenSongMenu() { return At(kMenuReadyMs) + Times("Down", 7) + "Enter " + Settle(); }
// Up to the top of the song menu, then down to `entry`.
std::string GoTo(int entry) { return Times("Up", 4) + Times("Down", entry - 1); }

// The bar's entry in the song menu; checks every label and colour on the way.
int SongBar(const dos::Machine& m) {
  int found = 0;
  for (int e = 1; e <= kSongEntries; ++e) {
    EXPECT_EQ(Cells(m, 51, SongRow(e), 23), SongLabel(e)) << "entry " << e;
    for (int col = 51; col < 51 + 23; ++col) {
      uint8_t a = AttrAt(m, col, SongRow(e));
      if (a == kSongBar) {
        if (col == 51) {
          EXPECT_EQ(found, 0) << "two bars";
          found = e;
        }
      } else {
        EXPECT_EQ(a, kSongNormal) << "entry " << e << " column " << col;
      }
    }
  }
  return found;
}

// The main menu's bar, as the shell draws it.
int MainBar(const dos::Machine& m) {
  int found = 0;
  for (int e = 1; e <= kMenuEntries; ++e) {
    EXPECT_EQ(Cells(m, 3, MenuRow(e), 20), MenuLabel(e));
    uint8_t a = AttrAt(m, 3, MenuRow(e));
    if (a == kMainBar) {
      EXPECT_EQ(found, 0) << "two bars";
      found = e;
    } else {
      EXPECT_EQ(a, kMainNormal) << "entry " << e;
    }
  }
  return found;
}

void ExpectKitReleased(int exit_code, const char* how) {
  EXPECT_FALSE(MusicPlayer.Initialised()) << how << ", exit code " << exit_code;
  EXPECT_EQ(MusicPlayer.State(), KitState::kReleased) << how;
}

TEST(SongMenu, OpensWithTheBarOnTheTuneThatPlays) {
  MagazineRun run(OpenSongMenu() + "snap:song Esc " + Settle() + "Esc");
  EXPECT_EQ(run.Run(), 0);
  // Nothing was chosen, so MusicState is still the random start-up tune.
  ASSERT_GE(MusicState, 0);
  ASSERT_LE(MusicState, 2);
  EXPECT_EQ(SongBar(run.Snap("song")), SongEntryFor(MusicState));
}

TEST(SongMenu, EachChoiceSetsMusicStateAndTheBarFollowsIt) {
  struct Case {
    int entry;
    int16_t music_state;
  };
  const Case cases[] = {{1, 1}, {2, 0}, {3, 2}, {4, 3}};
  for (const Case& c : cases) {
    MagazineRun run(OpenSongMenu() + GoTo(c.entry) + "Enter " + Settle() + "snap:chosen Esc " +
                    Settle() + "Enter " + Settle() + "snap:again Esc " + Settle() + "Esc");
    EXPECT_EQ(run.Run(), 0);
    EXPECT_EQ(MusicState, c.music_state) << "entry " << c.entry;
    EXPECT_EQ(SongBar(run.Snap("chosen")), c.entry) << "the bar stays on the chosen entry";
    EXPECT_EQ(SongBar(run.Snap("again")), c.entry) << "reopened after entry " << c.entry;
  }
}

TEST(SongMenu, TheBarStopsAtBothEnds) {
  MagazineRun run(OpenSongMenu() + Times("Up", 3) + "+100 snap:top Up Up +100 snap:top2 " +
                  Times("Down", 4) +
                  "+100 snap:bottom Down Down +100 snap:bottom2 "
                  "'x' F1 PgDn Left Space +100 snap:ignored Esc " +
                  Settle() + "Esc");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(SongBar(run.Snap("top")), 1);
  EXPECT_EQ(run.Snap("top").cells, run.Snap("top2").cells);
  EXPECT_EQ(SongBar(run.Snap("bottom")), 5);
  EXPECT_EQ(run.Snap("bottom").cells, run.Snap("bottom2").cells);
  EXPECT_EQ(run.Snap("bottom").cells, run.Snap("ignored").cells);
}

TEST(SongMenu, EscAndQuitReturnToTheMainMenuWithoutQuittingIt) {
  for (const std::string& leave : std::vector<std::string>{"Esc", GoTo(5) + "Enter"}) {
    MagazineRun run(OpenSongMenu() + leave + " " + Settle() + "snap:main Down +100 snap:moved Esc");
    EXPECT_EQ(run.Run(), 0) << leave;
    const dos::Machine& main = run.Snap("main");
    EXPECT_EQ(MainBar(main), kChangeMusic) << leave;
    EXPECT_EQ(main.dac[7].r, 0x2A) << "faded back in";
    // The main menu still reads keys: its bar moves on.
    EXPECT_EQ(MainBar(run.Snap("moved")), kChangeMusic + 1) << leave;
  }
}

// A stretch of the run's audio, `ms` long, starting where a key was handled.
std::vector<int16_t> Stretch(const std::vector<int16_t>& audio, int64_t at_ms, int64_t ms) {
  int64_t from = musictest::FrameAtMs(at_ms), to = from + musictest::FrameAtMs(ms);
  if (int64_t(audio.size() / 2) < to) return {};
  return {audio.begin() + 2 * from, audio.begin() + 2 * to};
}

TEST(SongMenu, ATuneStartsFromItsBeginningEvenWhenItIsPlaying) {
  // Revenge at 12 s, Revenge again at 20 s, Illusions at 28 s.
  MagazineRun run(OpenSongMenu() + GoTo(2) + At(12000) + "Enter " + At(20000) + "Enter " + "Up " +
                  At(28000) + "Enter " + At(32000) + "Esc " + Settle() + "Esc");
  run.host.render_audio = true;
  EXPECT_EQ(run.Run(), 0);
  std::vector<int16_t> first = Stretch(run.host.audio, 12000, 3000);
  std::vector<int16_t> again = Stretch(run.host.audio, 20000, 3000);
  std::vector<int16_t> other = Stretch(run.host.audio, 28000, 3000);
  ASSERT_FALSE(other.empty());
  EXPECT_GT(musictest::Rms(first, 0, first.size() / 2), 0.01);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_GT(musictest::Rms(other, 0, other.size() / 2), 0.01);
  EXPECT_EQ(MusicState, 1);
}

// The opening `ms` of a tune started on a kit of its own.
std::vector<int16_t> TuneOpening(const TuneImage& tune, int ms) {
  static const TuneImage* which;
  static int length;
  which = &tune;
  length = ms;
  dos::HeadlessHost host;
  dos::RunWithHost(host, {}, [](const std::vector<std::string>&) {
    static MusicKit kit;
    kit.PlayerInit();
    kit.PlayerSelect(*which);
    kit.PlayerStart();
    dos::Delay(length);
    kit.PlayerDone();
  });
  host.audio.resize(2 * musictest::FrameAtMs(ms));
  return host.audio;
}

TEST(SongMenu, EachTuneEntryPlaysItsOwnTune) {
  struct Case {
    int entry;
    const TuneImage* tune;
  };
  const Case cases[] = {{1, &TuneIllusions}, {2, &TuneRevenge}, {3, &TuneEmptyNest}};
  for (const Case& c : cases) {
    MagazineRun run(OpenSongMenu() + GoTo(c.entry) + At(12000) + "Enter " + At(15000) + "Esc " +
                    Settle() + "Esc");
    run.host.render_audio = true;
    EXPECT_EQ(run.Run(), 0);
    std::vector<int16_t> heard = Stretch(run.host.audio, 12000, 2000);
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard == TuneOpening(*c.tune, 2000)) << "entry " << c.entry;
  }
}

TEST(SongMenu, StartUpPlaysTheTuneOfMusicState) {
  // MusicState is drawn at random: start the virtual time of day at other
  // moments until each of the three has come up.
  const TuneImage* const tune_of_state[3] = {&TuneRevenge, &TuneIllusions, &TuneEmptyNest};
  std::vector<int16_t> opening[3];
  for (int s = 0; s < 3; ++s) opening[s] = TuneOpening(*tune_of_state[s], 2000);
  bool seen[3] = {};
  for (int run_no = 0; run_no < 40 && !(seen[0] && seen[1] && seen[2]); ++run_no) {
    MagazineRun run(At(kMenuReadyMs) + "Esc");
    run.host.render_audio = true;
    run.host.time_of_day_start_us = run_no;
    EXPECT_EQ(run.Run(), 0);
    ASSERT_GE(MusicState, 0);
    ASSERT_LE(MusicState, 2);
    seen[MusicState] = true;
    std::vector<int16_t> heard = Stretch(run.host.audio, 0, 2000);
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard == opening[MusicState]) << "MusicState " << MusicState;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(SongMenu, StopTheMusicFadesItAndBlinksTheScreen) {
  // Stop at 12 s; stop again at 20 s with nothing playing; EmptyNest at 28 s.
  MagazineRun run(OpenSongMenu() + GoTo(4) + At(11900) + "snap:before +100 Enter +450 snap:dark " +
                  At(15000) + "snap:after " + At(20000) + "Enter +450 snap:dark2 " + At(23000) +
                  "snap:after2 Up " + At(28000) + "Enter " + At(32000) + "Esc " + Settle() + "Esc");
  run.host.render_audio = true;
  EXPECT_EQ(run.Run(), 0);
  EXPECT_EQ(MusicState, 2);
  // The palette dips and comes back; the cells are not redrawn.
  for (const char* dark : {"dark", "dark2"}) EXPECT_LT(run.Snap(dark).dac[7].r, 0x2A) << dark;
  for (int i = 0; i < 256; ++i) {
    const dos::Rgb6 &a = run.Snap("after").dac[i], &b = run.Snap("before").dac[i];
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "DAC entry " << i;
  }
  EXPECT_EQ(run.Snap("after").cells, run.Snap("before").cells);
  EXPECT_EQ(run.Snap("after2").cells, run.Snap("before").cells);
  EXPECT_EQ(SongBar(run.Snap("after")), 4);

  const auto& audio = run.host.audio;
  using musictest::FrameAtMs;
  EXPECT_GT(musictest::Rms(audio, FrameAtMs(11000), FrameAtMs(12000)), 0.01);
  EXPECT_TRUE(musictest::AllZero(audio, FrameAtMs(12000 + MusicKit::kFadeMs), FrameAtMs(28000)));
  // A tune chosen after the fade plays at full volume.
  EXPECT_GT(musictest::Rms(audio, FrameAtMs(28000), FrameAtMs(31000)), 0.01);
}

TEST(SongMenu, QuittingFadesTheMusicWhileTheClosingLineShows) {
  struct Case {
    const char* how;
    std::string script;
    bool playing;
  };
  const Case cases[] = {
      {"playing", At(12000) + "Esc", true},
      {"stopped first", OpenSongMenu() + GoTo(4) + "Enter " + Settle() + "Esc " + At(12000) + "Esc",
       false},
  };
  for (const Case& c : cases) {
    MagazineRun run(c.script);
    run.host.render_audio = true;
    EXPECT_EQ(run.Run(), 0) << c.how;
    const auto& audio = run.host.audio;
    using musictest::FrameAtMs;
    // The kit renders until PlayerDone: two screen fades and the 2000 ms hold.
    int64_t end = int64_t(audio.size() / 2);
    EXPECT_GE(end, FrameAtMs(12000 + 2000 + 2 * 900)) << c.how;
    if (c.playing) {
      EXPECT_GT(musictest::Rms(audio, FrameAtMs(12000), FrameAtMs(12300)), 0.01) << c.how;
    }
    int64_t silent_from = c.playing ? FrameAtMs(12000 + MusicKit::kFadeMs) : FrameAtMs(12000);
    EXPECT_TRUE(musictest::AllZero(audio, silent_from, end)) << c.how;
  }
}

TEST(SongMenu, TheKitIsReleasedOnEveryWayOut) {
  struct Case {
    const char* how;
    std::string script;
    int exit_code;
  };
  const Case cases[] = {
      {"quit", OpenSongMenu() + "Esc " + Settle() + "Esc", 0},
      {"quit after stopping",
       OpenSongMenu() + GoTo(4) + "Enter " + Settle() + "Esc " + Settle() + "Esc", 0},
      {"Ctrl-Break in the song menu", OpenSongMenu() + "Ctrl-Break", 255},
      {"out of keys in the song menu", OpenSongMenu() + GoTo(1) + "Enter", dos::kScriptExhausted},
      {"a run-time error",
       OpenSongMenu() + "Esc " + Settle() + Times("Up", 7) +
           "Enter +2500 'X' \"nodir\\\\a.txt\" Enter +100 Esc Esc",
       2},
  };
  for (const Case& c : cases) {
    MagazineRun run(c.script);
    EXPECT_EQ(run.Run(), c.exit_code) << c.how;
    ExpectKitReleased(run.exit_code, c.how);
  }
}

}  // namespace
}  // namespace glix
