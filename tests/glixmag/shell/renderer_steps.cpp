#include "tests/glixmag/shell/renderer_steps.h"

#include <time.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "glixmag/graphics/plasma.h"
#include "platform/core/machine.h"
#include "platform/render/picture.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/screen_view.h"

namespace {

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace

std::vector<double> PlasmaStepTimes(const uint8_t* cloud, dos::ColourMode mode, int sleep_ms) {
  auto m = std::make_unique<dos::Machine>();
  m->mode = dos::kMode13h;
  std::memcpy(m->frame.data(), cloud, glix::kPlasmaBytes);
  uint8_t palette[768];
  glix::BuildPlasmaPalette(palette);
  dos::OutputPath path;
  path.colours = mode;
  dos::ScreenRenderer renderer(path);
  const dos::ViewStyle style{mode, true};
  auto view = std::make_unique<dos::TermView>();
  auto picture = std::make_unique<dos::Picture>();
  auto source = std::make_unique<dos::PictureSource>();
  std::vector<double> us;
  for (int step = 0; step < 120; ++step) {
    glix::RotatePlasmaPalette(palette);
    for (size_t i = 0; i < 256; ++i)
      m->dac[i] = dos::Rgb6{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    if (sleep_ms) std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    const double t0 = ThreadCpuUs();
    dos::ComposeViewOf(*m, *source, *picture, style, *view);
    std::string bytes;
    renderer.Flush(*view, bytes);
    if (step >= 20) us.push_back(ThreadCpuUs() - t0);  // the first ones set up the caches
  }
  return us;
}
