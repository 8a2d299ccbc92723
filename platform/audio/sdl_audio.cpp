#include "platform/audio/sdl_audio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace dos {
namespace {

constexpr int kToneRateHz = 44100;
constexpr int16_t kToneLevel = 6000;  // a square wave well below the music's peaks

struct Stream {
  SDL_AudioDeviceID device = 0;
  AudioSource source = nullptr;
  void* user = nullptr;
  bool subsystem = false;
  int rate_hz = 0;
  // The speaker's tone, changed under SDL's device lock.
  int tone_hz = 0;
  int64_t tone_frames_left = 0;
  int64_t tone_phase = 0;
};

// Sound libraries under SDL (ALSA in particular) print their complaints about a
// missing card on standard error, which would land on the terminal screen. The
// device is opened and closed with standard error pointed at /dev/null.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    int null_fd = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

std::mutex open_lock;  // guards OpenStream against concurrent open/close
Stream open_stream;

void Pull(void* userdata, Uint8* bytes, int len) {
  auto* s = static_cast<Stream*>(userdata);
  int frames = len / static_cast<int>(2 * sizeof(int16_t));
  auto* out = reinterpret_cast<int16_t*>(bytes);
  if (s->source == nullptr) {
    std::memset(bytes, 0, static_cast<size_t>(len));
  } else {
    s->source(s->user, out, frames);
  }
  // The tone: high for the first half of each period, low for the second.
  for (int i = 0; i < frames && s->tone_frames_left > 0; ++i, --s->tone_frames_left) {
    bool high = (s->tone_phase * 2 / s->rate_hz) % 2 == 0;
    s->tone_phase += s->tone_hz;
    int16_t v = high ? kToneLevel : -kToneLevel;
    for (int c = 0; c < 2; ++c) {
      int mixed = out[2 * i + c] + v;
      out[2 * i + c] = static_cast<int16_t>(mixed > 32767    ? 32767
                                            : mixed < -32768 ? -32768
                                                             : mixed);
    }
  }
}

void CloseLocked() {
  if (open_stream.device != 0) {
    SDL_PauseAudioDevice(open_stream.device, 1);
    SDL_CloseAudioDevice(open_stream.device);  // waits for a running callback
    open_stream.device = 0;
  }
  open_stream.source = nullptr;
  open_stream.user = nullptr;
  if (open_stream.subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_stream.subsystem = false;
  }
}

// Opens the device with the stream's source, or none (the tone alone).
bool OpenLocked(AudioSource source, void* user, int rate_hz) {
  QuietStderr quiet;
  CloseLocked();
  if (rate_hz <= 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  open_stream.subsystem = true;
  open_stream.source = source;
  open_stream.user = user;
  open_stream.rate_hz = rate_hz;
  open_stream.tone_frames_left = 0;

  SDL_AudioSpec want{};
  want.freq = rate_hz;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms at 44.1 kHz
  want.callback = Pull;
  want.userdata = &open_stream;
  SDL_AudioSpec got{};
  // No changes allowed: SDL converts to whatever the device really takes, so
  // the source always renders exactly rate_hz 16-bit stereo.
  open_stream.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (open_stream.device == 0) {
    CloseLocked();
    return false;
  }
  SDL_PauseAudioDevice(open_stream.device, 0);
  return true;
}

// A background open, until it is waited for. It runs as an SDL thread, whose
// end frees what SDL keeps for each thread.
SDL_Thread* opener = nullptr;
struct OpenRequest {
  AudioSource source;
  void* user;
  int rate_hz;
} request;

int OpenInBackground(void*) {
  std::lock_guard<std::mutex> hold(open_lock);
  OpenLocked(request.source, request.user, request.rate_hz);
  return 0;
}

void JoinOpener() {
  if (opener) SDL_WaitThread(opener, nullptr);
  opener = nullptr;
}

}  // namespace

bool SdlAudioOpenInBackground(AudioSource source, void* user, int rate_hz) {
  JoinOpener();
  if (source == nullptr) return false;
  request = {source, user, rate_hz};
  opener = SDL_CreateThread(OpenInBackground, "audio open", nullptr);
  if (!opener) OpenInBackground(nullptr);  // no thread to be had: here, then
  return true;
}

bool SdlAudioOpen(AudioSource source, void* user, int rate_hz) {
  JoinOpener();
  std::lock_guard<std::mutex> hold(open_lock);
  if (source == nullptr) return false;
  return OpenLocked(source, user, rate_hz);
}

void SdlAudioClose() {
  JoinOpener();
  std::lock_guard<std::mutex> hold(open_lock);
  QuietStderr quiet;
  CloseLocked();
}

bool SdlAudioTone(int frequency_hz, int duration_ms) {
  std::lock_guard<std::mutex> hold(open_lock);
  if (open_stream.device == 0 && !OpenLocked(nullptr, nullptr, kToneRateHz)) return false;
  SDL_LockAudioDevice(open_stream.device);
  open_stream.tone_hz = frequency_hz;
  open_stream.tone_phase = 0;
  open_stream.tone_frames_left = int64_t{open_stream.rate_hz} * duration_ms / 1000;
  SDL_UnlockAudioDevice(open_stream.device);
  return true;
}

}  // namespace dos
