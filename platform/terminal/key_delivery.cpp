#include "platform/terminal/key_delivery.h"

namespace dos {

void KeyDelivery::Take(Machine& m, const KeyEvent& ev, int64_t now_us, bool release_reported) {
  if (ev.kind == KeyEvent::kRelease) {
    if (ev.make != 0) m.port60 = static_cast<uint8_t>(ev.make | 0x80);
    if (ev.make == release_make_) release_due_us_ = -1;
    return;
  }
  if (ev.kind != KeyEvent::kPress) return;
  if (ev.make != 0) {
    m.port60 = ev.make;
    release_make_ = ev.make;
    release_due_us_ = release_reported ? -1 : now_us + kAssumedReleaseUs;
  }
  waiting_.push_back(ev.key);
  Service(m, now_us);
}

void KeyDelivery::Service(Machine& m, int64_t now_us) {
  if (release_due_us_ >= 0 && now_us >= release_due_us_) {
    if (m.port60 == release_make_) m.port60 = static_cast<uint8_t>(release_make_ | 0x80);
    release_due_us_ = -1;
  }
  while (!waiting_.empty() && m.keys.size() < kBiosQueueKeys) {
    m.keys.push_back(waiting_.front());
    waiting_.pop_front();
  }
}

std::deque<KeyPress> KeyDelivery::TakeBack(Machine& m) {
  std::deque<KeyPress> keys;
  keys.swap(m.keys);
  keys.insert(keys.end(), waiting_.begin(), waiting_.end());
  waiting_.clear();
  return keys;
}

}  // namespace dos
