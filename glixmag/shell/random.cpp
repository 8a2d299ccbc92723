#include "glixmag/shell/random.h"

#include <chrono>
#include <random>

namespace glix {

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}
}  // namespace

void Randomize() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  Generator().seed(static_cast<std::mt19937::result_type>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

int Random(int range) { return std::uniform_int_distribution<int>(0, range - 1)(Generator()); }

}  // namespace glix
