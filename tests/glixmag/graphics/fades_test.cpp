#include <gtest/gtest.h>

#include <vector>

#include "glixmag/graphics/fades.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "platform/headless/headless_host.h"
#include "tests/platform/headless/run_on.h"

namespace glix {
namespace {

// Records entry 1's red component at every turn the program hands over.
class RecordingHost : public dos::HeadlessHost {
 public:
  void Wait(dos::Machine& m, int64_t until_us, bool wake) override {
    reds.push_back(m.dac[1].r);
    HeadlessHost::Wait(m, until_us, wake);
  }
  std::vector<int> reds;
};

using dos::testing::RunOn;

TEST(Fades, FadeOutDarkensAllButEntryZeroIn64Retraces) {
  RecordingHost host;
  RunOn(host, [] {
    for (int i = 0; i < 256; ++i) dos::SetDacEntry(i, 63, 63, 63);
    int64_t t0 = dos::M().now_us;
    FadeOut();
    int64_t took = dos::M().now_us - t0;
    EXPECT_GT(took, 63 * dos::kRetracePeriodUs);
    EXPECT_LE(took, 64 * dos::kRetracePeriodUs);
    dos::Rgb6 zero = dos::GetDacEntry(0);
    EXPECT_EQ(zero.r + zero.g + zero.b, 3 * 63);
    for (int i = 1; i < 256; ++i) {
      dos::Rgb6 e = dos::GetDacEntry(i);
      ASSERT_EQ(e.r + e.g + e.b, 0) << i;
    }
  });
  // Each step waits for a retrace first: 63 steps to black, the last changes nothing.
  std::vector<int> before_step(host.reds.end() - 64, host.reds.end());
  EXPECT_EQ(before_step.front(), 63);
  EXPECT_EQ(before_step[63], 0);
  for (int s = 0; s < 64; ++s) ASSERT_EQ(before_step[s], 63 - s) << s;
}

TEST(Fades, FadeInAfterBlackOutRestoresTheSavedPaletteExactly) {
  dos::HeadlessHost host;
  RunOn(host, [] {
    for (int i = 0; i < 256; ++i) dos::SetDacEntry(i, i & 63, (i * 7) & 63, 63 - (i & 63));
    std::vector<dos::Rgb6> before(dos::M().dac.begin(), dos::M().dac.end());
    int64_t t0 = dos::M().now_us;
    SavePalette();
    EXPECT_EQ(dos::M().now_us, t0);  // no retrace wait
    BlackOutPalette();
    EXPECT_GT(dos::M().now_us - t0, 0);  // one retrace, not 64
    EXPECT_LE(dos::M().now_us - t0, dos::kRetracePeriodUs);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(dos::GetDacEntry(i).r + dos::GetDacEntry(i).b, 0);
    t0 = dos::M().now_us;
    FadeIn();
    EXPECT_GT(dos::M().now_us - t0, 63 * dos::kRetracePeriodUs);
    EXPECT_LE(dos::M().now_us - t0, 64 * dos::kRetracePeriodUs);
    for (int i = 0; i < 256; ++i) {
      dos::Rgb6 e = dos::GetDacEntry(i);
      ASSERT_EQ(e.r, before[i].r) << i;
      ASSERT_EQ(e.g, before[i].g) << i;
      ASSERT_EQ(e.b, before[i].b) << i;
    }
  });
}

TEST(Fades, FadeInOnlyRaises) {
  dos::HeadlessHost host;
  RunOn(host, [] {
    dos::SetDacEntry(9, 10, 10, 10);
    SavePalette();
    dos::SetDacEntry(9, 40, 0, 10);
    FadeIn();
    dos::Rgb6 e = dos::GetDacEntry(9);
    EXPECT_EQ(e.r, 40);
    EXPECT_EQ(e.g, 10);
    EXPECT_EQ(e.b, 10);
  });
}

}  // namespace
}  // namespace glix
