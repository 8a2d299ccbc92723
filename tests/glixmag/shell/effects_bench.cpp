// Figures for the effects, on whichever host the launcher picks (not a test;
// bench/effects.sh runs it):
//
//   glixmag_effects_bench figures OUT   the time to build a plasma cloud, the
//                                       terminal renderer's time for one of its
//                                       colour steps, the sand's frames a
//                                       second unpaced, the time of a credits
//                                       frame; lines to OUT ("-" for standard
//                                       output)
//   glixmag_effects_bench plasma|sand|credits
//                                       runs that effect until its key, for
//                                       measuring what a host writes meanwhile
//   glixmag_effects_bench splash-fade FILE
//                                       the splash picture FILE faded out and
//                                       in again until a key
//   glixmag_effects_bench sand-full     the sand from a field on which no
//                                       grain can show any more (built
//                                       unpaced first), until Esc
//   glixmag_effects_bench sand-paced OUT SECONDS
//                                       the sand as it runs, paced, until Esc:
//                                       its frames a second to OUT. In the
//                                       window (DOSHOST=sdl) the program taps
//                                       Esc itself after SECONDS (a press and
//                                       release in one event batch) and again
//                                       every 2 s while the sand runs on; the
//                                       taps it needed go to OUT as well
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "glixmag/graphics/credits.h"
#include "glixmag/graphics/fades.h"
#include "glixmag/graphics/plasma.h"
#include "glixmag/graphics/sand.h"
#include "glixmag/graphics/splash.h"
#include "platform/core/console.h"
#include "platform/core/vga.h"
#include "platform/launch.h"
#include "tests/glixmag/shell/renderer_steps.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(FILE* out, const char* name, std::vector<double> v, const char* unit) {
  std::sort(v.begin(), v.end());
  std::fprintf(out, "%s: min %.3g / median %.3g / max %.3g %s (n=%zu)\n", name, v.front(),
               v[v.size() / 2], v.back(), unit, v.size());
  std::fflush(out);
}

void PlasmaBuild(FILE* out) {
  dos::SetVideoMode(dos::kMode13h);
  std::vector<double> ms;
  for (int run = 0; run < 30; ++run) {
    uint8_t* frame = dos::VgaFrame();
    std::memset(frame, 0, glix::kPlasmaBytes);
    auto t0 = Clock::now();
    glix::ComputeCloud(frame);
    ms.push_back(Ms(Clock::now() - t0));
  }
  Report(out, "plasma cloud build", ms, "ms");
}

// The terminal renderer for the plasma's colour steps, on the cloud the last
// build left (renderer_steps.h).
void PlasmaSteps(FILE* out) {
  for (dos::ColourMode mode : {dos::ColourMode::k256, dos::ColourMode::kTrueColour})
    for (int sleep_ms : {0, int{glix::kPlasmaStartSpeed}}) {
      const std::string name = std::string("terminal renderer, one plasma colour step, ") +
                               (mode == dos::ColourMode::k256 ? "256" : "24-bit") +
                               (sleep_ms ? ", after a 20 ms sleep" : ", back to back");
      Report(out, name.c_str(), PlasmaStepTimes(dos::VgaFrame(), mode, sleep_ms), "us");
    }
}

// The sand's own loop without its pacing: a frame, then a look at port 60h.
// Frames are cheap while the piles grow and dear once the screen is full
// (every grain lands at once and slides far), so both are measured.
std::vector<double> SandRates(int windows, int frames_a_window) {
  std::vector<double> rates;
  for (int window = 0; window < windows; ++window) {
    auto t0 = Clock::now();
    for (int i = 0; i < frames_a_window; ++i) {
      glix::SandFrame();
      dos::InPort(0x60);
    }
    rates.push_back(frames_a_window / (Ms(Clock::now() - t0) / 1000));
  }
  return rates;
}

bool ScreenFull() {
  for (int x = 30; x < 630; ++x)
    if (glix::Sand.columns[x] < glix::kSandRows) return false;
  return true;
}

void SandFrames(FILE* out) {
  glix::StartSand();
  Report(out, "sand frames unpaced, piles growing", SandRates(10, 20000), "frames/s");
  while (!ScreenFull()) glix::SandFrame();
  Report(out, "sand frames unpaced, screen full", SandRates(10, 2000), "frames/s");
}

// A credits frame without its retrace wait: a glyph row, the scroll, the look for a key.
void CreditsFrames(FILE* out) {
  glix::LoadTweakedMode();
  std::vector<double> us;
  for (int n = 0; n < 2000; ++n) {
    int a = (n / glix::kCreditsFrameRows) % glix::kCreditLineCount;
    int b = n % glix::kCreditsFrameRows;
    auto t0 = Clock::now();
    glix::CreditsFrame(a, b, dos::VgaFrame());
    dos::KeyWaiting();
    us.push_back(Ms(Clock::now() - t0) * 1000);
  }
  Report(out, "credits frame", us, "us");
}

// Esc tapped in the window: press and release pushed together, as a quick
// tap reaches SDL, after `first_s` and then every 2 s until `done`.
void TapEscInTheWindow(double first_s, const std::atomic<bool>& done, std::atomic<int>& taps) {
  auto next = Clock::now() + std::chrono::duration<double>(first_s);
  while (!done) {
    if (Clock::now() < next) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    SDL_Event ev[2]{};
    for (int i = 0; i < 2; ++i) {
      ev[i].type = i == 0 ? SDL_KEYDOWN : SDL_KEYUP;
      ev[i].key.state = i == 0 ? SDL_PRESSED : SDL_RELEASED;
      ev[i].key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      ev[i].key.keysym.sym = SDLK_ESCAPE;
    }
    SDL_PushEvent(&ev[0]);
    SDL_PushEvent(&ev[1]);
    ++taps;
    next += std::chrono::seconds(2);
  }
}

// The sand with its own pacing, from its start until Esc; the run is short
// enough that grains still fall all the time (the screen fills after minutes).
void SandPaced(const std::string& path, double seconds) {
  const char* host = std::getenv("DOSHOST");
  const bool window = host && std::strcmp(host, "sdl") == 0;
  std::atomic<bool> done{false};
  std::atomic<int> taps{0};
  std::thread tapper;
  if (window) tapper = std::thread(TapEscInTheWindow, seconds, std::cref(done), std::ref(taps));
  auto t0 = Clock::now();
  glix::RunSand();
  double s = Ms(Clock::now() - t0) / 1000;
  done = true;
  if (tapper.joinable()) tapper.join();
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return;
  std::fprintf(out, "%.1f %d\n", static_cast<double>(glix::Sand.frames) / s, taps.load());
  std::fclose(out);
}

void Bench(const std::vector<std::string>& args) {
  std::string what = args.empty() ? "" : args[0];
  if (what == "figures") {
    std::string path = args.size() > 1 ? args[1] : "-";
    FILE* out = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!out) return;
    PlasmaBuild(out);
    PlasmaSteps(out);
    SandFrames(out);
    CreditsFrames(out);
    if (out != stdout) std::fclose(out);
  } else if (what == "plasma") {
    glix::Speed = glix::kPlasmaStartSpeed;
    glix::RunPlasma();
  } else if (what == "sand") {
    glix::RunSand();
  } else if (what == "sand-full") {
    glix::StartSand();
    while (glix::SandCanShowMore()) glix::SandFrame();
    glix::PlaySand();
  } else if (what == "sand-paced" && args.size() > 2) {
    SandPaced(args[1], std::atof(args[2].c_str()));
  } else if (what == "credits") {
    glix::RunCredits();
  } else if (what == "splash-fade" && args.size() > 1) {
    dos::SetVideoMode(dos::kMode13h);
    glix::LoadBmpToFrame(args[1], dos::VgaFrame());
    glix::SavePalette();
    while (!dos::KeyWaiting()) {
      glix::FadeOut();
      glix::FadeIn();
    }
    dos::GetKey();
  }
}

}  // namespace

int main(int argc, char** argv) { return dos::RunProgram(argc, argv, Bench); }
