// The music kit: plays one HSC-Tracker module at a time in the background.
//
// Playing is done by AdPlug's HSC-Tracker player on an emulated OPL chip. The
// kit's timer service runs inside the audio path: the host pulls sample frames
// from the kit, and every rate / 18.2 frames the player advances one tick, so
// the music keeps exact time on every host (the headless host renders on its
// virtual clock). The six operations and the timer service share one lock.
//
// States: no tune selected (after PlayerInit), selected, playing, fading, and
// released after PlayerDone.
//
//   any       PlayerSelect  selected (what plays or fades is stopped first)
//   selected  PlayerStart   playing, from the beginning, looping by itself
//   playing   PlayerStop    selected, silent at once
//   playing   PlayerFade    fading: the volume falls to silence on the timer
//                           service; a fading tune counts as not playing
//   any       PlayerDone    released: silent, the audio device given back
//
// PlayerStart, PlayerStop and PlayerFade do nothing from any other state.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "glixmag/content/tunes.h"
#include "glixmag/shell/dc_blocker.h"

class Copl;
class ChscPlayer;

namespace glix {

enum class KitState : uint8_t { kNoTune, kSelected, kPlaying, kFading, kReleased };

class MusicKit {
 public:
  static constexpr int kRateHz = 44100;
  static constexpr int kFadeMs = 1800;  // playing to silence

  MusicKit();
  ~MusicKit();
  MusicKit(const MusicKit&) = delete;
  MusicKit& operator=(const MusicKit&) = delete;

  void PlayerInit();
  void PlayerSelect(const TuneImage& tune);
  void PlayerStart();
  void PlayerStop();
  void PlayerFade();
  void PlayerDone();

  KitState State();
  bool Initialised();  // PlayerInit was called and PlayerDone not yet
  bool HasSound();     // the host opened an audio device for the kit

  // The timer service: renders frames (16-bit stereo) and advances the player.
  // The host calls it through the audio source it was given.
  static void AudioCallback(void* kit, int16_t* stereo, int frames);

 private:
  void Render(int16_t* stereo, int frames);

  std::mutex lock_;
  KitState state_ = KitState::kNoTune;
  bool initialised_ = false;
  bool audio_open_ = false;
  std::unique_ptr<Copl> opl_;
  std::unique_ptr<ChscPlayer> player_;
  DcBlocker line_out_[2]{DcBlocker(kRateHz), DcBlocker(kRateHz)};  // left, right
  int64_t tick_phase_ = 0;   // counts up by 182 a frame; a tick is rate * 10
  int32_t fade_left_ = 0;    // frames of fade still to go
  int32_t fade_frames_ = 1;  // length of the whole fade
};

// Releases the kit on every way out of the program (ProgramExit, run-time
// errors): PlayerDone if the kit was initialised and not yet done.
class MusicGuard {
 public:
  explicit MusicGuard(MusicKit& kit);
  MusicGuard();  // guards MusicPlayer
  ~MusicGuard();
  MusicGuard(const MusicGuard&) = delete;
  MusicGuard& operator=(const MusicGuard&) = delete;

 private:
  MusicKit& kit_;
};

}  // namespace glix

// The one player of the magazine.
extern glix::MusicKit MusicPlayer;
