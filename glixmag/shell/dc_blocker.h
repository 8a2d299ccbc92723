// The output stage of a sound card: the capacitor in its line out passes the
// music and blocks a steady offset. An FM voice whose wave is not symmetric
// (a half sine, heavy feedback) leaves such an offset on the emulated chip's
// output; this gentle high-pass (one pole, a corner at kCornerHz, far below
// any note) takes it away as a real card does.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace glix {

class DcBlocker {
 public:
  static constexpr double kCornerHz = 16.0;

  explicit DcBlocker(int rate_hz)
      : pole_(std::exp(-2.0 * 3.14159265358979323846 * kCornerHz / rate_hz)) {}

  // The next sample: y[n] = x[n] - x[n-1] + pole * y[n-1].
  int16_t Step(int16_t x) {
    double y = x - last_in_ + pole_ * last_out_;
    last_in_ = x;
    last_out_ = y;
    return static_cast<int16_t>(std::clamp(std::lround(y), -32768L, 32767L));
  }

  // As at power-on: the capacitor empty.
  void Reset() { last_in_ = last_out_ = 0; }

 private:
  double pole_;
  double last_in_ = 0, last_out_ = 0;
};

}  // namespace glix
