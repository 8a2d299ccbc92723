#include "glixmag/shell/music_kit.h"

#include <adplug/fprovide.h>
#include <adplug/hsc.h>
#include <adplug/wemuopl.h>
#include <binstr.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/sound.h"

glix::MusicKit MusicPlayer;

namespace glix {
namespace {

// The player ticks 18.2 times a second: 182 / 10 per second, counted exactly.
constexpr int64_t kTickNumerator = 182;
constexpr int64_t kTickDenominator = 10;
constexpr int kChunkFrames = 512;

// Hands the player a stream over the module where it lies in the constant
// block: nothing is copied first and no file is involved.
class BlockProvider : public CFileProvider {
 public:
  BlockProvider(const uint8_t* bytes, uint32_t size) : bytes_(bytes), size_(size) {}

  binistream* open(std::string) const override {
    // binisstream only reads through the pointer; its interface is not const.
    auto* in = new binisstream(const_cast<uint8_t*>(bytes_), size_);
    in->setFlag(binio::BigEndian, false);
    in->setFlag(binio::FloatIEEE);
    return in;
  }
  void close(binistream* in) const override { delete in; }

 private:
  const uint8_t* bytes_;
  uint32_t size_;
};

}  // namespace

MusicKit::MusicKit() = default;
MusicKit::~MusicKit() = default;

void MusicKit::PlayerInit() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    opl_ = std::make_unique<CWemuopl>(kRateHz, true, true);
    player_ = std::make_unique<ChscPlayer>(opl_.get());
    state_ = KitState::kNoTune;
    initialised_ = true;
    fade_frames_ = std::max(1, kRateHz * kFadeMs / 1000);
  }
  // Outside the lock: a host may pull the first frames at once.
  bool opened = dos::OpenSoundStream(&MusicKit::AudioCallback, this, kRateHz);
  std::lock_guard<std::mutex> hold(lock_);
  audio_open_ = opened;
}

void MusicKit::PlayerSelect(const TuneImage& tune) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!initialised_) return;
  BlockProvider provider(tune.address, tune.bytes);
  // The player recognises its format by the name's extension.
  if (player_->load("tune.hsc", provider)) {
    state_ = KitState::kSelected;
  } else {
    state_ = KitState::kNoTune;
  }
}

void MusicKit::PlayerStart() {
  std::lock_guard<std::mutex> hold(lock_);
  if (state_ != KitState::kSelected) return;
  player_->rewind(0);
  tick_phase_ = 0;
  for (DcBlocker& channel : line_out_) channel.Reset();  // a restart sounds as the first start
  state_ = KitState::kPlaying;
}

void MusicKit::PlayerStop() {
  std::lock_guard<std::mutex> hold(lock_);
  if (state_ != KitState::kPlaying) return;
  state_ = KitState::kSelected;
}

void MusicKit::PlayerFade() {
  std::lock_guard<std::mutex> hold(lock_);
  if (state_ != KitState::kPlaying) return;
  fade_left_ = fade_frames_;
  state_ = KitState::kFading;
}

void MusicKit::PlayerDone() {
  bool close_audio = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!initialised_) return;
    state_ = KitState::kReleased;
    initialised_ = false;
    close_audio = audio_open_;
    audio_open_ = false;
  }
  // Outside the lock: closing waits for a callback that may be waiting for it.
  if (close_audio) dos::CloseSoundStream();
  std::lock_guard<std::mutex> hold(lock_);
  player_.reset();
  opl_.reset();
}

KitState MusicKit::State() {
  std::lock_guard<std::mutex> hold(lock_);
  return state_;
}

bool MusicKit::Initialised() {
  std::lock_guard<std::mutex> hold(lock_);
  return initialised_;
}

bool MusicKit::HasSound() {
  std::lock_guard<std::mutex> hold(lock_);
  return audio_open_;
}

void MusicKit::AudioCallback(void* kit, int16_t* stereo, int frames) {
  static_cast<MusicKit*>(kit)->Render(stereo, frames);
}

void MusicKit::Render(int16_t* stereo, int frames) {
  std::lock_guard<std::mutex> hold(lock_);
  bool sounding = state_ == KitState::kPlaying || (state_ == KitState::kFading && fade_left_ > 0);
  if (!sounding || !player_) {
    std::memset(stereo, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
    return;
  }
  const int64_t tick_at = int64_t{kRateHz} * kTickDenominator;
  int done = 0;
  while (done < frames) {
    // The player ticks on its own beat, before the frame that falls on it.
    if (tick_phase_ <= 0) {
      player_->update();  // keeps looping by itself after the last order
      tick_phase_ += tick_at;
    }
    int64_t until_tick = (tick_phase_ + kTickNumerator - 1) / kTickNumerator;
    int n = static_cast<int>(std::min<int64_t>({frames - done, until_tick, kChunkFrames}));
    int16_t* out = stereo + 2 * done;
    opl_->update(out, n);
    for (int i = 0; i < 2 * n; ++i) out[i] = line_out_[i & 1].Step(out[i]);
    tick_phase_ -= kTickNumerator * n;
    if (state_ == KitState::kFading) {
      // Gain falls along (left / length)^2: a soft curve that ends in true silence.
      for (int i = 0; i < n; ++i) {
        int32_t left = fade_left_ > 0 ? --fade_left_ : 0;
        int64_t g = (int64_t{left} << 15) / fade_frames_;  // 0..32768
        g = (g * g) >> 15;
        out[2 * i] = static_cast<int16_t>((out[2 * i] * g) >> 15);
        out[2 * i + 1] = static_cast<int16_t>((out[2 * i + 1] * g) >> 15);
      }
    }
    done += n;
  }
}

MusicGuard::MusicGuard(MusicKit& kit) : kit_(kit) {}
MusicGuard::MusicGuard() : kit_(MusicPlayer) {}
MusicGuard::~MusicGuard() {
  if (kit_.Initialised()) kit_.PlayerDone();
}

}  // namespace glix
