// Small measurements on rendered 16-bit stereo audio.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace musictest {

constexpr int kRate = 44100;

inline int64_t FrameAtMs(int64_t ms) { return ms * kRate / 1000; }

// Root mean square of frames [from, to), both channels, on a 0..1 scale.
inline double Rms(const std::vector<int16_t>& a, int64_t from, int64_t to) {
  if (to > static_cast<int64_t>(a.size() / 2)) to = static_cast<int64_t>(a.size() / 2);
  if (to <= from) return 0;
  double sum = 0;
  for (int64_t i = 2 * from; i < 2 * to; ++i) sum += double(a[i]) * a[i];
  return std::sqrt(sum / double(2 * (to - from))) / 32768.0;
}

inline int Peak(const std::vector<int16_t>& a, int64_t from, int64_t to) {
  int peak = 0;
  for (int64_t i = 2 * from; i < 2 * to && i < static_cast<int64_t>(a.size()); ++i)
    peak = std::max(peak, std::abs(int(a[i])));
  return peak;
}

// The mean of frames [from, to), both channels, on a -1..1 scale: the offset
// the sound sits at.
inline double Mean(const std::vector<int16_t>& a, int64_t from, int64_t to) {
  if (to > static_cast<int64_t>(a.size() / 2)) to = static_cast<int64_t>(a.size() / 2);
  if (to <= from) return 0;
  double sum = 0;
  for (int64_t i = 2 * from; i < 2 * to; ++i) sum += a[i];
  return sum / double(2 * (to - from)) / 32768.0;
}

// The share of the energy of frames [from, to) (the two channels mixed) above
// `hz`, through an 8th-order Butterworth high-pass (four biquads): 0..1.
inline double EnergyShareAbove(const std::vector<int16_t>& a, int64_t from, int64_t to, double hz) {
  if (to > static_cast<int64_t>(a.size() / 2)) to = static_cast<int64_t>(a.size() / 2);
  if (to <= from) return 0;
  struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
      double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      return y;
    }
  };
  const double pi = 3.14159265358979323846;
  const double w = 2 * pi * hz / kRate, c = std::cos(w);
  std::vector<Biquad> stages;
  for (double q : {0.5098, 0.6013, 0.9000, 2.5629}) {
    double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    stages.push_back(
        {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0});
  }
  double all = 0, high = 0;
  for (int64_t i = from; i < to; ++i) {
    double x = (double(a[2 * i]) + a[2 * i + 1]) / 2;
    double y = x;
    for (Biquad& b : stages) y = b.Step(y);
    all += x * x;
    high += y * y;
  }
  return all > 0 ? high / all : 0;
}

inline bool AllZero(const std::vector<int16_t>& a, int64_t from, int64_t to) {
  return Peak(a, from, to) == 0;
}

}  // namespace musictest
