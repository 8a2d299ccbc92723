// Runs the whole magazine on the headless host in a scratch directory that
// holds its two splash files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "glixmag/shell/glixmag_main.h"
#include "platform/core/headless_host.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"

namespace glix::testing {

namespace fs = std::filesystem;

// Virtual time at which the main menu has faded in after the splash.
constexpr int kMenuReadyMs = 7000;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A 320 x 200 picture in the splash files' layout.
inline std::string SplashBytes() {
  std::string bmp = "BM" + std::string(52, '\0');
  for (int i = 0; i < 256; ++i) bmp += std::string{char(i), char(i), char(i), 0};
  bmp += std::string(64000, '\x01');
  return bmp;
}

class ScratchDir {
 public:
  ScratchDir() {
    static int serial = 0;
    dir_ = fs::temp_directory_path() /
           ("glixmag-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~ScratchDir() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_, old_;
};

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

inline uint8_t AttrAt(const dos::Machine& m, int col, int row) {
  return m.cells[2 * ((row - 1) * 80 + col - 1) + 1];
}

inline std::string Cells(const dos::Machine& m, int col, int row, int len) {
  return dos::RowBytes(m, row).substr(col - 1, len);
}

}  // namespace glix::testing
