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

inline bool AllZero(const std::vector<int16_t>& a, int64_t from, int64_t to) {
  return Peak(a, from, to) == 0;
}

}  // namespace musictest
