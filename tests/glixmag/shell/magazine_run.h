// Runs the whole magazine on the headless host in a scratch folder that
// holds its two splash files.
#pragma once

#include <stdexcept>
#include <string>

#include "glixmag/shell/glixmag_main.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"
#include "platform/headless/headless_host.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen.h"

namespace glix::testing {

// Virtual time at which the main menu has faded in after the splash.
constexpr int kMenuReadyMs = 7000;

using testkit::AttrAt;
using testkit::Cells;
using testkit::ReadFile;
using testkit::ScratchDir;
using testkit::WriteFile;

// A 320 x 200 picture in the splash files' layout, every pixel `colour`.
inline std::string SplashBytes(char colour = 1) {
  std::string bmp = "BM" + std::string(52, '\0');
  for (int i = 0; i < 256; ++i) bmp += std::string{char(i), char(i), char(i), 0};
  bmp += std::string(64000, colour);
  return bmp;
}

struct MagazineRun {
  explicit MagazineRun(const std::string& script, bool with_data_files = true) : host(script) {
    if (with_data_files) {
      WriteFile("gmag06-1.dat", SplashBytes());
      WriteFile("gmag06-2.dat", SplashBytes());
    }
    host.render_audio = false;
  }
  int Run() { return exit_code = dos::RunWithHost(host, {}, GlixmagMain); }
  const dos::Machine& Snap(const std::string& name) const {
    const dos::Snapshot* s = host.Find(name);
    if (!s) throw std::runtime_error("no snapshot " + name);
    return *s->machine;
  }

  ScratchDir dir;
  dos::HeadlessHost host;
  int exit_code = -1;
};

}  // namespace glix::testing
