// Decoded keys into the machine: the BIOS queue and port 60h.
#include "platform/terminal/key_delivery.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

dos::KeyEvent Press(uint8_t ch, uint8_t scan, uint8_t make) {
  dos::KeyEvent ev;
  ev.key = {ch, scan};
  ev.make = make;
  return ev;
}

dos::KeyEvent Release(uint8_t make) {
  dos::KeyEvent ev;
  ev.kind = dos::KeyEvent::kRelease;
  ev.make = make;
  return ev;
}

class KeyDeliveryTest : public testing::Test {
 protected:
  std::unique_ptr<dos::Machine> m = std::make_unique<dos::Machine>();
  dos::KeyDelivery d;
};

TEST_F(KeyDeliveryTest, PressThenAssumedReleaseOnALaterWait) {
  d.Take(*m, Press(27, 1, 1), 1000, false);
  ASSERT_EQ(m->keys.size(), 1u);
  EXPECT_EQ(m->keys.front().ch, 27);
  EXPECT_EQ(m->port60, 0x01);
  d.Service(*m, 1000 + dos::kAssumedReleaseUs - 1);
  EXPECT_EQ(m->port60, 0x01) << "still held";
  d.Service(*m, 1000 + dos::kAssumedReleaseUs);
  EXPECT_EQ(m->port60, 0x81);
}

TEST_F(KeyDeliveryTest, ReportedReleaseComesWhenTheTerminalSendsIt) {
  d.Take(*m, Press(0, 72, 0x48), 0, true);
  d.Service(*m, 10 * dos::kAssumedReleaseUs);
  EXPECT_EQ(m->port60, 0x48) << "held until the release is reported";
  d.Take(*m, Release(0x48), 10 * dos::kAssumedReleaseUs, true);
  EXPECT_EQ(m->port60, 0xC8);
  EXPECT_EQ(m->keys.size(), 1u) << "a release queues no key";
}

TEST_F(KeyDeliveryTest, ALaterKeyIsNotReleasedByTheEarliersTimer) {
  d.Take(*m, Press('a', 30, 30), 0, false);
  d.Take(*m, Press('b', 48, 48), 50000, false);
  d.Service(*m, dos::kAssumedReleaseUs + 1);
  EXPECT_EQ(m->port60, 48);
  d.Service(*m, 50000 + dos::kAssumedReleaseUs);
  EXPECT_EQ(m->port60, 48 | 0x80);
}

TEST_F(KeyDeliveryTest, QueueHoldsFifteenAndTheRestWait) {
  for (int i = 0; i < 20; ++i) d.Take(*m, Press(static_cast<uint8_t>('a' + i), 0, 0), 0, false);
  EXPECT_EQ(m->keys.size(), dos::kBiosQueueKeys);
  EXPECT_TRUE(d.Waiting());
  for (int i = 0; i < 5; ++i) m->keys.pop_front();
  d.Service(*m, 0);
  EXPECT_EQ(m->keys.size(), dos::kBiosQueueKeys);
  EXPECT_FALSE(d.Waiting());
  EXPECT_EQ(m->keys.back().ch, 'a' + 19) << "order kept";
}

}  // namespace
