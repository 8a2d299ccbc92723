// The music kit's state machine: every operation from every state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glixmag/shell/music_kit.h"
#include "platform/core/machine.h"
#include "platform/headless/headless_host.h"

namespace glix {
namespace {

enum Op { kSelect, kStart, kStop, kFade, kDone };
const char* OpName(Op op) {
  static const char* names[] = {"Select", "Start", "Stop", "Fade", "Done"};
  return names[op];
}

void Apply(MusicKit& kit, Op op) {
  switch (op) {
    case kSelect: kit.PlayerSelect(TuneIllusions); break;
    case kStart: kit.PlayerStart(); break;
    case kStop: kit.PlayerStop(); break;
    case kFade: kit.PlayerFade(); break;
    case kDone: kit.PlayerDone(); break;
  }
}

class KitStates : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.render_audio = false;  // the states alone; audio has its own tests
    dos::SetHost(&host_);
    dos::ResetMachine();
  }
  void TearDown() override { dos::SetHost(nullptr); }
  dos::HeadlessHost host_;
};

struct Case {
  std::vector<Op> to_reach;  // from a fresh PlayerInit
  KitState from;
  Op op;
  KitState to;
};

TEST_F(KitStates, EveryOperationFromEveryState) {
  using S = KitState;
  const std::vector<Op> none, selected{kSelect}, playing{kSelect, kStart},
      fading{kSelect, kStart, kFade};
  const Case cases[] = {
      {none, S::kNoTune, kSelect, S::kSelected},
      {none, S::kNoTune, kStart, S::kNoTune},
      {none, S::kNoTune, kStop, S::kNoTune},
      {none, S::kNoTune, kFade, S::kNoTune},
      {none, S::kNoTune, kDone, S::kReleased},
      {selected, S::kSelected, kSelect, S::kSelected},
      {selected, S::kSelected, kStart, S::kPlaying},
      {selected, S::kSelected, kStop, S::kSelected},
      {selected, S::kSelected, kFade, S::kSelected},
      {selected, S::kSelected, kDone, S::kReleased},
      {playing, S::kPlaying, kSelect, S::kSelected},
      {playing, S::kPlaying, kStart, S::kPlaying},
      {playing, S::kPlaying, kStop, S::kSelected},
      {playing, S::kPlaying, kFade, S::kFading},
      {playing, S::kPlaying, kDone, S::kReleased},
      {fading, S::kFading, kSelect, S::kSelected},
      {fading, S::kFading, kStart, S::kFading},
      {fading, S::kFading, kStop, S::kFading},
      {fading, S::kFading, kFade, S::kFading},
      {fading, S::kFading, kDone, S::kReleased},
  };
  for (const Case& c : cases) {
    MusicKit kit;
    kit.PlayerInit();
    for (Op op : c.to_reach) Apply(kit, op);
    ASSERT_EQ(kit.State(), c.from);
    Apply(kit, c.op);
    EXPECT_EQ(kit.State(), c.to) << OpName(c.op) << " from state " << int(c.from);
    kit.PlayerDone();
  }
}

TEST_F(KitStates, InitOpensTheHostsAudioAndDoneClosesIt) {
  MusicKit kit;
  EXPECT_FALSE(kit.Initialised());
  kit.PlayerInit();
  EXPECT_TRUE(kit.Initialised());
  EXPECT_TRUE(kit.HasSound());
  EXPECT_EQ(host_.audio_rate_hz, MusicKit::kRateHz);
  kit.PlayerDone();
  EXPECT_FALSE(kit.Initialised());
  EXPECT_FALSE(kit.HasSound());
  kit.PlayerDone();  // a second time is harmless
  EXPECT_EQ(kit.State(), KitState::kReleased);
}

// A host without a sound device: the kit runs through every operation the same.
class SilentHost : public dos::HeadlessHost {
 public:
  bool AudioOpen(dos::AudioSource, void*, int) override { return false; }
};

TEST(KitWithoutSound, EveryOperationStillFollowsTheStates) {
  SilentHost host;
  dos::SetHost(&host);
  MusicKit kit;
  kit.PlayerInit();
  EXPECT_FALSE(kit.HasSound());
  kit.PlayerSelect(TuneRevenge);
  kit.PlayerStart();
  EXPECT_EQ(kit.State(), KitState::kPlaying);
  kit.PlayerFade();
  EXPECT_EQ(kit.State(), KitState::kFading);
  kit.PlayerDone();
  EXPECT_EQ(kit.State(), KitState::kReleased);
  dos::SetHost(nullptr);
}

TEST(MusicGuardTest, ReleasesAnInitialisedKitOnTheWayOut) {
  dos::HeadlessHost host;
  host.render_audio = false;
  dos::SetHost(&host);
  MusicKit kit;
  try {
    MusicGuard guard(kit);
    kit.PlayerInit();
    kit.PlayerSelect(TuneEmptyNest);
    kit.PlayerStart();
    throw std::runtime_error("a run-time error on the way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(kit.State(), KitState::kReleased);
  EXPECT_FALSE(kit.Initialised());

  MusicKit unused;
  { MusicGuard guard(unused); }  // never initialised: nothing to release
  EXPECT_EQ(unused.State(), KitState::kNoTune);
  dos::SetHost(nullptr);
}

}  // namespace
}  // namespace glix
