// The kit's sound as the headless host renders it on its virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "glixmag/shell/music_kit.h"
#include "platform/core/console.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "tests/glixmag/shell/audio_measure.h"

namespace glix {
namespace {

using musictest::AllZero;
using musictest::FrameAtMs;
using musictest::Peak;
using musictest::Rms;

// A kit of its own for each test, and the times its program notes.
class KitAudio : public testing::Test {
 protected:
  int64_t FrameAtUs(int64_t us) const { return (us - OpenedUs) * musictest::kRate / 1000000; }

  void Open() {
    OpenedUs = dos::M().now_us;
    Kit.PlayerInit();
  }

  // Runs `body` as a whole program on the headless host; the sound it made.
  std::vector<int16_t> RenderRun(const std::function<void()>& body) {
    dos::HeadlessHost host;
    dos::RunWithHost(host, {}, [&](const std::vector<std::string>&) { body(); });
    return host.audio;
  }

  MusicKit Kit;
  int64_t OpenedUs = 0;    // when the kit opened the host's audio
  int64_t MarkUs[2] = {};  // times the program notes for the test
};

constexpr double kAudible = 0.01;  // RMS well above the emulator's noise floor

TEST_F(KitAudio, AStartedTuneSoundsAndRestartsFromItsBeginning) {
  auto audio = RenderRun([&] {
    Open();
    Kit.PlayerSelect(TuneRevenge);
    Kit.PlayerStart();
    MarkUs[0] = dos::M().now_us;
    dos::Delay(9000);
    Kit.PlayerStop();
    Kit.PlayerSelect(TuneRevenge);
    Kit.PlayerStart();
    MarkUs[1] = dos::M().now_us;
    dos::Delay(4000);
    Kit.PlayerDone();
  });
  int64_t first = FrameAtUs(MarkUs[0]), again = FrameAtUs(MarkUs[1]);
  int64_t len = FrameAtMs(3000);
  ASSERT_GE(int64_t(audio.size() / 2), again + len);
  EXPECT_GT(Rms(audio, first, first + len), kAudible);
  EXPECT_LT(Peak(audio, first, first + FrameAtMs(9000)), 32000) << "clipping";
  // Frame for frame the same as the first start: the beginning, not the middle.
  EXPECT_TRUE(std::equal(audio.begin() + 2 * first, audio.begin() + 2 * (first + len),
                         audio.begin() + 2 * again));
  // ... and different from where the first run had got to.
  EXPECT_FALSE(std::equal(audio.begin() + 2 * again, audio.begin() + 2 * (again + len),
                          audio.begin() + 2 * (again - len)));
}

TEST_F(KitAudio, StopIsSilentAtOnce) {
  auto audio = RenderRun([&] {
    Open();
    Kit.PlayerSelect(TuneEmptyNest);
    Kit.PlayerStart();
    dos::Delay(3000);
    MarkUs[0] = dos::M().now_us;
    Kit.PlayerStop();
    dos::Delay(2000);
    Kit.PlayerDone();
  });
  int64_t stop = FrameAtUs(MarkUs[0]);
  EXPECT_GT(Rms(audio, stop - FrameAtMs(1000), stop), kAudible);
  EXPECT_TRUE(AllZero(audio, stop, stop + FrameAtMs(2000)));
}

TEST_F(KitAudio, AFadeFallsToSilenceAndStaysSilent) {
  auto audio = RenderRun([&] {
    Open();
    Kit.PlayerSelect(TuneIllusions);
    Kit.PlayerStart();
    dos::Delay(8000);
    MarkUs[0] = dos::M().now_us;
    Kit.PlayerFade();
    dos::Delay(6000);
    Kit.PlayerDone();
  });
  int64_t fade = FrameAtUs(MarkUs[0]);
  int64_t quarter = FrameAtMs(MusicKit::kFadeMs) / 4;
  double before = Rms(audio, fade - FrameAtMs(1000), fade);
  EXPECT_GT(before, kAudible);
  // Step by step down: each quarter of the fade quieter than the one before.
  double last = before * 1.5;
  for (int q = 0; q < 4; ++q) {
    double r = Rms(audio, fade + q * quarter, fade + (q + 1) * quarter);
    EXPECT_LT(r, last) << "quarter " << q;
    last = r;
  }
  int64_t silent_from = fade + FrameAtMs(MusicKit::kFadeMs);
  EXPECT_TRUE(AllZero(audio, silent_from, fade + FrameAtMs(6000)));
}

TEST_F(KitAudio, ATuneChosenDuringAFadeStartsAtFullVolume) {
  auto audio = RenderRun([&] {
    Open();
    Kit.PlayerSelect(TuneRevenge);
    Kit.PlayerStart();
    MarkUs[0] = dos::M().now_us;
    dos::Delay(4000);
    Kit.PlayerFade();
    dos::Delay(600);  // half way down
    Kit.PlayerSelect(TuneRevenge);
    Kit.PlayerStart();
    MarkUs[1] = dos::M().now_us;
    dos::Delay(4000);
    Kit.PlayerDone();
  });
  int64_t first = FrameAtUs(MarkUs[0]), again = FrameAtUs(MarkUs[1]);
  int64_t len = FrameAtMs(3000);
  EXPECT_TRUE(std::equal(audio.begin() + 2 * first, audio.begin() + 2 * (first + len),
                         audio.begin() + 2 * again));
}

TEST_F(KitAudio, TheThreeTunesDiffer) {
  std::vector<int16_t> heard[3];
  const TuneImage* tunes[3] = {&TuneRevenge, &TuneIllusions, &TuneEmptyNest};
  for (int t = 0; t < 3; ++t) {
    auto audio = RenderRun([&] {
      Open();
      Kit.PlayerSelect(*tunes[t]);
      Kit.PlayerStart();
      MarkUs[0] = dos::M().now_us;
      dos::Delay(6000);
      Kit.PlayerDone();
    });
    int64_t from = FrameAtUs(MarkUs[0]);
    heard[t].assign(audio.begin() + 2 * from, audio.begin() + 2 * (from + FrameAtMs(5000)));
    EXPECT_GT(Rms(heard[t], 0, FrameAtMs(5000)), kAudible) << "tune " << t;
  }
  EXPECT_NE(heard[0], heard[1]);
  EXPECT_NE(heard[1], heard[2]);
  EXPECT_NE(heard[0], heard[2]);
}

double Dbfs(double rms) { return 20 * std::log10(rms); }

// Each tune, as the kit plays it, sits near -18 dBFS RMS over its first
// minute and a half, never comes within 1 dB of full scale and carries no
// offset (the card's output blocks it; Revenge's lead voice leaves 1.5 % of
// full scale on the chip's); Illusions rises and falls by more than 5 dB
// between its quietest and loudest pattern after the first, and EmptyNest
// keeps at least 5 % of its energy above 2 kHz, so that it does not sound muffled.
TEST_F(KitAudio, TheTunesAreLoudEnoughWithoutClippingOrOffsetAndHaveTheirShape) {
  const TuneImage* tunes[3] = {&TuneRevenge, &TuneIllusions, &TuneEmptyNest};
  const int64_t ms[3] = {90000, 226000, 90000};
  for (int t = 0; t < 3; ++t) {
    auto audio = RenderRun([&] {
      Open();
      Kit.PlayerSelect(*tunes[t]);
      Kit.PlayerStart();
      MarkUs[0] = dos::M().now_us;
      dos::Delay(ms[t]);
      Kit.PlayerDone();
    });
    int64_t from = FrameAtUs(MarkUs[0]), to = from + FrameAtMs(90000);
    double level = Dbfs(Rms(audio, from, to));
    EXPECT_GT(level, -21.0) << "tune " << t;
    EXPECT_LT(level, -15.0) << "tune " << t;
    EXPECT_LT(Peak(audio, from, from + FrameAtMs(ms[t])), 29205) << "tune " << t;  // -1 dBFS
    EXPECT_LT(std::abs(musictest::Mean(audio, from, to)), 0.001) << "tune " << t;
    if (tunes[t] == &TuneEmptyNest) {
      EXPECT_GE(musictest::EnergyShareAbove(audio, from, to, 2000), 0.05);
    }
    if (tunes[t] != &TuneIllusions) continue;
    const int64_t pattern = FrameAtMs(64 * 4 * 1000000 / 18200);  // 64 rows of 4 ticks
    double quietest = 0, loudest = -99;
    for (int p = 1; p < 16; ++p) {
      double l = Dbfs(Rms(audio, from + p * pattern, from + (p + 1) * pattern));
      quietest = std::min(quietest, l);
      loudest = std::max(loudest, l);
    }
    EXPECT_GT(loudest - quietest, 5.0) << quietest << " .. " << loudest;
  }
}

TEST_F(KitAudio, DoneEndsTheSoundAndTheAudioStream) {
  dos::HeadlessHost host;
  dos::RunWithHost(host, {}, [&](const std::vector<std::string>&) {
    Open();
    Kit.PlayerSelect(TuneRevenge);
    Kit.PlayerStart();
    dos::Delay(1000);
    Kit.PlayerDone();
    MarkUs[0] = dos::M().now_us;
    dos::Delay(1000);
  });
  // Nothing is rendered after PlayerDone: the kit gave its audio source back.
  EXPECT_EQ(int64_t(host.audio.size() / 2), FrameAtUs(MarkUs[0]));
}

// One pattern: a short note on row 0 of channel 0, nothing else. At the
// default speed of 2 ticks a row the pattern repeats every 128 ticks.
std::vector<uint8_t> ClickModule() {
  std::vector<uint8_t> m(1587 + 1152, 0);
  const uint8_t click[12] = {0x01, 0x01, 0x00, 0x3F, 0xF8, 0xF8, 0x0F, 0x0F, 0, 0, 0, 0};
  std::copy(click, click + 12, m.begin());
  std::fill(m.begin() + 1536, m.begin() + 1587, 0xFF);
  m[1536] = 0;          // order: pattern 0, then the end (back to the start)
  m[1587] = 48;         // row 0, channel 0: C4
  m[1587 + 18] = 0x7F;  // row 1: note-off
  return m;
}

int64_t FirstSound(const std::vector<int16_t>& a, int64_t from) {
  for (int64_t i = from; i < int64_t(a.size() / 2); ++i)
    if (std::abs(a[2 * i]) > 64) return i;
  return -1;
}

TEST_F(KitAudio, PlayerTicksAreCountedInFrames) {
  std::vector<uint8_t> module = ClickModule();
  const TuneImage click = {module.data(), 0, uint32_t(module.size()), uint32_t(module.size())};
  auto audio = RenderRun([&] {
    Open();
    Kit.PlayerSelect(click);
    Kit.PlayerStart();
    MarkUs[0] = dos::M().now_us;
    dos::Delay(30000);
    Kit.PlayerDone();
  });
  int64_t start = FrameAtUs(MarkUs[0]);
  int64_t first = FirstSound(audio, start);
  ASSERT_GE(first, start);
  // 128 ticks of 44100 / 18.2 frames, the tick on the first frame at or after
  // its exact time: the loop's click falls ceil(128 * 44100 / 18.2) frames on,
  // on each of the next loops too (no drift from rounding a tick's length).
  for (int loop = 1; loop <= 4; ++loop) {
    int64_t expect = first + (int64_t{loop} * 128 * 441000 + 181) / 182;
    int64_t heard = FirstSound(audio, first + FrameAtMs(3000) + (loop - 1) * 310154);
    EXPECT_NEAR(double(heard), double(expect), 2.0) << "loop " << loop;
  }
}

}  // namespace
}  // namespace glix
