// Figures for the effects, on whichever host the launcher picks (not a test;
// bench/effects.sh runs it):
//
//   glixmag_effects_bench figures OUT   the time to build a plasma cloud, the
//                                       sand's frames a second unpaced, the
//                                       time of a credits frame; lines to OUT
//                                       ("-" for standard output)
//   glixmag_effects_bench plasma|sand|credits
//                                       runs that effect until its key, for
//                                       measuring what a host writes meanwhile
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glixmag/graphics/credits.h"
#include "glixmag/graphics/plasma.h"
#include "glixmag/graphics/sand.h"
#include "platform/core/console.h"
#include "platform/core/vga.h"
#include "platform/launch.h"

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

void Bench(const std::vector<std::string>& args) {
  std::string what = args.empty() ? "" : args[0];
  if (what == "figures") {
    std::string path = args.size() > 1 ? args[1] : "-";
    FILE* out = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!out) return;
    PlasmaBuild(out);
    SandFrames(out);
    CreditsFrames(out);
    if (out != stdout) std::fclose(out);
  } else if (what == "plasma") {
    glix::Speed = glix::kPlasmaStartSpeed;
    glix::RunPlasma();
  } else if (what == "sand") {
    glix::RunSand();
  } else if (what == "credits") {
    glix::RunCredits();
  }
}

}  // namespace

int main(int argc, char** argv) { return dos::RunProgram(argc, argv, Bench); }
