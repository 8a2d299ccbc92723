// The SDL2 window host.
//
// The window shows the VGA's picture (platform/render/picture.h) in the shape
// it has on a VGA monitor (4:3, square for the 256 x 256 mode), centred with
// black bars. The image is first enlarged by whole pixels (nearest neighbour)
// and then brought to the window size with linear filtering, so the text
// stays sharp at any window size. Frames come when the frame schedule says
// one is due, at most one a retrace, in the program's waits (in its polls only
// when it has not waited for a while), and are drawn only when the picture (or
// the blink phase it shows) differs from the one in the window.
//
// Time is the wall clock: m.now_us counts the microseconds since Start. A wait
// sleeps in SDL_WaitEventTimeout, so waiting for a key costs no CPU. The end
// signals are the platform's own (end_signals.h), not SDL's quit event.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <errno.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/sdl_audio.h"
#include "platform/core/end_signals.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "platform/render/render.h"
#include "platform/sdl/sdl_keys.h"

namespace dos {

namespace {

constexpr int64_t kLongestSleepUs = 250000;  // a safety net for direct screen writes
constexpr int64_t kPollPumpUs = 1000;
constexpr int64_t kPollFrameAfterUs = 2 * kRetracePeriodUs;

// The program's own name, as it was started.
const char* WindowTitle() { return program_invocation_short_name; }

class SdlHost final : public Host {
 public:
  ~SdlHost() override { Close(); }

  void Start(Machine& m) override {
    // SIGTERM is an end signal as on every host (143), not a closed window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallEndSignals();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail(SDL_GetError());
    video_ = true;
    // Without a display SDL falls back to drivers that show nothing; those
    // only when asked for by name (tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && !std::strcmp(asked, driver))) {
      Fail("no display");
    }
    SDL_Rect usable{0, 0, 1920, 1080};
    SDL_GetDisplayUsableBounds(0, &usable);
    // Twice the text screen if it fits, or the largest step down that does.
    int width = 720, height = 540;
    for (double scale : {2.0, 1.75, 1.5, 1.25, 1.0}) {
      width = static_cast<int>(720 * scale);
      height = static_cast<int>(540 * scale);
      if (width <= usable.w * 9 / 10 && height <= usable.h * 9 / 10) break;
    }
    window_ = SDL_CreateWindow(WindowTitle(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) Fail(SDL_GetError());
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) Fail(SDL_GetError());
    SDL_RendererInfo info{};
    // Filtering is costly without a graphics card: plain pixel scaling there.
    sharp_scaling_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                     !(info.flags & SDL_RENDERER_SOFTWARE) && SDL_RenderTargetSupported(renderer_);
    SDL_StartTextInput();
    t0_ = std::chrono::steady_clock::now();
    base_us_ = m.now_us;
    Present(m, true);
  }

  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override {
    frames_.ProgramRan();
    m.now_us = std::max(m.now_us, Now());
    if (until_us <= m.now_us) {
      LookWhileRunning(m);
      return;
    }
    bool woke = Pump(m);
    for (;;) {
      if (int code = EndRequested()) throw ProgramExit{code};
      if (wake_on_input && woke) return;
      if (FrameDue(m) <= m.now_us && TimeToPresent(m, until_us)) {
        Present(m, BlinkVisible(m.now_us));
        m.now_us = std::max(m.now_us, Now());
      }
      if (m.now_us >= until_us) return;

      int64_t next_frame = FrameDue(m);
      if (!TimeToPresent(m, until_us, next_frame)) next_frame = kForever;
      int64_t deadline = std::min({until_us, next_frame, m.now_us + kLongestSleepUs});
      int64_t wait_us = deadline - m.now_us;
      if (wait_us > 2000) {
        // Events end the wait at once; the last millisecond is slept finely.
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, static_cast<int>(wait_us / 1000) - 1)) woke |= Handle(m, ev);
      } else if (wait_us > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
      }
      woke |= Pump(m);
      m.now_us = std::max(m.now_us, Now());
      if (m.now_us >= until_us) return;
    }
  }

  void Finish(Machine& m, int exit_code) noexcept override {
    (void)exit_code;
    if (renderer_) Present(m, true);
    Close();
  }

  // The speaker's tones, and the console's bell as a short one, on the
  // window's sound device.
  void Tone(int frequency_hz, int duration_ms) override { SdlAudioTone(frequency_hz, duration_ms); }
  void Beep() override { SdlAudioTone(kBellHz, kBellMs); }

  // The device opens on a thread of its own, so that the program's clock does
  // not lose the time it takes; the stream is pulled once it is open.
  bool AudioOpen(AudioSource source, void* user, int rate_hz) override {
    audio_ = SdlAudioOpenInBackground(source, user, rate_hz);
    return audio_;
  }

  void AudioClose() override {
    if (audio_) SdlAudioClose();
    audio_ = false;
  }

 private:
  [[noreturn]] void Fail(const char* why) {
    std::fprintf(
        stderr, "Cannot open a window (%s). Run with DOSHOST=terminal to use the terminal.\n", why);
    Close();
    throw ProgramExit{kExitNoDevice};
  }

  void Close() noexcept {
    if (audio_) AudioClose();
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window_);
    }
    prescaled_ = texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    video_ = false;
  }

  int64_t Now() const {
    auto d = std::chrono::steady_clock::now() - t0_;
    return base_us_ + std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  }

  // A look at the window while the program runs: its events at most once
  // every kPollPumpUs, and a frame only for a program that has not waited
  // for a whole retrace. A program that waits for the retrace gets its
  // frames in those waits, outside the time it counts as its own (the sand
  // measures a budget of milliseconds a retrace). The clock is not moved on
  // by the time a frame took, so a poll right after a retrace began still sees it.
  void LookWhileRunning(Machine& m) {
    if (m.now_us - pumped_us_ >= kPollPumpUs) Pump(m);
    if (FrameDue(m) <= m.now_us && m.now_us - shown_us_ >= kPollFrameAfterUs)
      Present(m, BlinkVisible(m.now_us));
  }

  // Handles the waiting events; true when one of them queued a key.
  bool Pump(Machine& m) {
    pumped_us_ = m.now_us;
    bool woke = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) woke |= Handle(m, ev);
    return woke;
  }

  // Whether a frame drawn at `at` is done well before the wait ends, so that
  // drawing does not make the program late (a retrace wait would miss its start).
  bool TimeToPresent(const Machine& m, int64_t until_us, int64_t at = 0) const {
    return until_us - std::max(at, m.now_us) > present_cost_us_ + 1000;
  }

  int64_t FrameDue(const Machine& m) const {
    if (window_dirty_) return m.now_us;
    int64_t due = frames_.Due(m.now_us, shown_.Blinks());
    return due == FrameSchedule::kNever ? kForever : due;
  }

  // Draws the machine into the window.
  void Present(const Machine& m, bool blink_visible) {
    auto started = std::chrono::steady_clock::now();
    ComposePicture(m, next_);
    const bool same =
        frames_.Valid() && !window_dirty_ && next_ == shown_ && blink_visible == shown_blink_;
    frames_.Shown(m.now_us);
    shown_us_ = m.now_us;
    if (same) return;
    std::swap(shown_, next_);
    shown_blink_ = blink_visible;
    RenderPicture(shown_, blink_visible, image_);
    if (!texture_ || tex_w_ != image_.width || tex_h_ != image_.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   image_.width, image_.height);
      if (!texture_) return;  // nothing can be shown; not again before something changes
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      tex_w_ = image_.width;
      tex_h_ = image_.height;
    }
    SDL_UpdateTexture(texture_, nullptr, image_.pixels.data(), image_.width * 4);

    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    // The picture's shape on a VGA monitor (4:3; square for the 256 x 256 mode).
    const PictureBox box = FitPicture(out_w, out_h, shown_.aspect_w, shown_.aspect_h);
    SDL_Rect dst{box.x, box.y, box.w, box.h};

    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Texture* source = Prescale(dst.w, dst.h);
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
    SDL_RenderPresent(renderer_);

    window_dirty_ = false;
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - started)
                    .count();
    present_cost_us_ = std::min<int64_t>((3 * present_cost_us_ + took) / 4, 10000);
  }

  // The picture enlarged by whole pixels to at least the window size, or the
  // picture itself on a software renderer or one that cannot draw into textures.
  SDL_Texture* Prescale(int dst_w, int dst_h) {
    if (!sharp_scaling_ || dst_w <= 0 || dst_h <= 0) return texture_;
    int fx = std::clamp((dst_w + tex_w_ - 1) / tex_w_, 1, 8);
    int fy = std::clamp((dst_h + tex_h_ - 1) / tex_h_, 1, 8);
    if (fx == 1 && fy == 1 && dst_w == tex_w_ && dst_h == tex_h_) return texture_;
    int w = tex_w_ * fx, h = tex_h_ * fy;
    if (!prescaled_ || pre_w_ != w || pre_h_ != h) {
      if (prescaled_) SDL_DestroyTexture(prescaled_);
      prescaled_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!prescaled_) return texture_;
      SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
      pre_w_ = w;
      pre_h_ = h;
    }
    if (SDL_SetRenderTarget(renderer_, prescaled_) != 0) return texture_;
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return prescaled_;
  }

  // One event; true when it queued a key. Throws ProgramExit on Ctrl-Break
  // and when the window is closed.
  bool Handle(Machine& m, const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT: throw ProgramExit{kExitCtrlBreak};
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramExit{kExitCtrlBreak};
        keyboard_.Handle(m, ev);
        window_dirty_ = true;
        return false;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: window_dirty_ = true; return false;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT: return keyboard_.Handle(m, ev);
      default: return false;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0, pre_w_ = 0, pre_h_ = 0;
  bool video_ = false;
  bool sharp_scaling_ = false;
  bool audio_ = false;
  Image image_;
  FrameSchedule frames_;
  Picture shown_, next_;  // the picture in the window, and the one composed to compare
  bool shown_blink_ = true;
  bool window_dirty_ = true;
  sdlkeys::Keyboard keyboard_;
  std::chrono::steady_clock::time_point t0_{};
  int64_t base_us_ = 0;
  int64_t present_cost_us_ = 1000;    // running mean of the time a frame takes
  int64_t shown_us_ = 0;              // the last frame's time
  int64_t pumped_us_ = -kPollPumpUs;  // the last look at the window's events
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost() { return std::make_unique<SdlHost>(); }

}  // namespace dos
