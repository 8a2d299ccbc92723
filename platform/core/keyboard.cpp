#include "platform/core/keyboard.h"

#include <algorithm>
#include <array>

#include "platform/core/machine.h"
#include "platform/core/runtime.h"

namespace dos {

namespace {

// What the BIOS queues for a key, written as the service returns it: the scan
// code in the high byte, the character in the low byte; kNo where the BIOS
// queues nothing.
constexpr uint16_t kNo = 0xFFFF;

struct KeyFacts {
  uint8_t make;  // set-1 make code
  bool grey;     // sent after E0h
  uint16_t normal, shift, ctrl, alt;
};

// Letters: the character, its capital with Shift, its control code with
// Ctrl, and 0 with Alt.
constexpr KeyFacts Letter(uint8_t make, char c) {
  auto lower = static_cast<uint16_t>(c);
  return {make,
          false,
          static_cast<uint16_t>(make << 8 | lower),
          static_cast<uint16_t>(make << 8 | (lower - 32)),
          static_cast<uint16_t>(make << 8 | (lower - 96)),
          static_cast<uint16_t>(make << 8)};
}

// A key with a character and its shifted form.
constexpr KeyFacts Typed(uint8_t make, char normal, char shifted, uint16_t ctrl, uint16_t alt) {
  return {make,
          false,
          static_cast<uint16_t>(make << 8 | static_cast<uint8_t>(normal)),
          static_cast<uint16_t>(make << 8 | static_cast<uint8_t>(shifted)),
          ctrl,
          alt};
}

// A key without a character: 0 and a code of its own in each state.
constexpr KeyFacts Extended(uint8_t make, bool grey, uint8_t normal, uint8_t shift, uint8_t ctrl,
                            uint8_t alt) {
  auto code = [](uint8_t scan) { return scan ? static_cast<uint16_t>(scan << 8) : kNo; };
  return {make, grey, code(normal), code(shift), code(ctrl), code(alt)};
}

// A key that only changes what other keys do.
constexpr KeyFacts Modifier(uint8_t make, bool grey = false) {
  return {make, grey, kNo, kNo, kNo, kNo};
}

// The keypad's digit keys: without Num Lock their grey twins' codes (Alt
// with them enters a character code, which the model leaves out), with it
// (or Shift) the digit.
constexpr KeyFacts PadDigit(uint8_t make, char digit, uint8_t ctrl) {
  return {make,
          false,
          static_cast<uint16_t>(make << 8),
          static_cast<uint16_t>(make << 8 | static_cast<uint8_t>(digit)),
          static_cast<uint16_t>(ctrl << 8),
          kNo};
}

// clang-format off
constexpr std::array<KeyFacts, static_cast<size_t>(Key::kCount)> kKeys = {{
    Modifier(0),  // kNone
    {0x01, false, 0x011B, 0x011B, 0x011B, 0x0100},      // Esc
    Typed(0x02, '1', '!', kNo, 0x7800),
    Typed(0x03, '2', '@', 0x0300, 0x7900),               // Ctrl-2 is the NUL character
    Typed(0x04, '3', '#', kNo, 0x7A00),
    Typed(0x05, '4', '$', kNo, 0x7B00),
    Typed(0x06, '5', '%', kNo, 0x7C00),
    Typed(0x07, '6', '^', 0x071E, 0x7D00),
    Typed(0x08, '7', '&', kNo, 0x7E00),
    Typed(0x09, '8', '*', kNo, 0x7F00),
    Typed(0x0A, '9', '(', kNo, 0x8000),
    Typed(0x0B, '0', ')', kNo, 0x8100),
    Typed(0x0C, '-', '_', 0x0C1F, 0x8200),
    Typed(0x0D, '=', '+', kNo, 0x8300),
    {0x0E, false, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},      // Backspace
    {0x0F, false, 0x0F09, 0x0F00, 0x9400, 0xA500},      // Tab; Shift-Tab is 0, 15
    Letter(0x10, 'q'), Letter(0x11, 'w'), Letter(0x12, 'e'), Letter(0x13, 'r'),
    Letter(0x14, 't'), Letter(0x15, 'y'), Letter(0x16, 'u'), Letter(0x17, 'i'),
    Letter(0x18, 'o'), Letter(0x19, 'p'),
    Typed(0x1A, '[', '{', 0x1A1B, 0x1A00),
    Typed(0x1B, ']', '}', 0x1B1D, 0x1B00),
    {0x1C, false, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},      // Enter
    Modifier(0x1D),                                      // left Ctrl
    Letter(0x1E, 'a'), Letter(0x1F, 's'), Letter(0x20, 'd'), Letter(0x21, 'f'),
    Letter(0x22, 'g'), Letter(0x23, 'h'), Letter(0x24, 'j'), Letter(0x25, 'k'),
    Letter(0x26, 'l'),
    Typed(0x27, ';', ':', kNo, 0x2700),
    Typed(0x28, '\'', '"', kNo, 0x2800),
    Typed(0x29, '`', '~', kNo, 0x2900),
    Modifier(0x2A),                                      // left Shift
    Typed(0x2B, '\\', '|', 0x2B1C, 0x2B00),
    Letter(0x2C, 'z'), Letter(0x2D, 'x'), Letter(0x2E, 'c'), Letter(0x2F, 'v'),
    Letter(0x30, 'b'), Letter(0x31, 'n'), Letter(0x32, 'm'),
    Typed(0x33, ',', '<', kNo, 0x3300),
    Typed(0x34, '.', '>', kNo, 0x3400),
    Typed(0x35, '/', '?', kNo, 0x3500),
    Modifier(0x36),                                      // right Shift
    {0x37, false, 0x372A, 0x372A, 0x9600, 0x3700},      // keypad *
    Modifier(0x38),                                      // left Alt
    {0x39, false, 0x3920, 0x3920, 0x3920, 0x3920},      // Space
    Modifier(0x3A),                                      // Caps Lock
    Extended(0x3B, false, 59, 84, 94, 104),  Extended(0x3C, false, 60, 85, 95, 105),
    Extended(0x3D, false, 61, 86, 96, 106),  Extended(0x3E, false, 62, 87, 97, 107),
    Extended(0x3F, false, 63, 88, 98, 108),  Extended(0x40, false, 64, 89, 99, 109),
    Extended(0x41, false, 65, 90, 100, 110), Extended(0x42, false, 66, 91, 101, 111),
    Extended(0x43, false, 67, 92, 102, 112), Extended(0x44, false, 68, 93, 103, 113),
    Modifier(0x45),                                      // Num Lock
    Modifier(0x46),                                      // Scroll Lock
    PadDigit(0x47, '7', 119), PadDigit(0x48, '8', 141), PadDigit(0x49, '9', 132),
    {0x4A, false, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},      // keypad -
    PadDigit(0x4B, '4', 115), PadDigit(0x4C, '5', 143), PadDigit(0x4D, '6', 116),
    {0x4E, false, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},      // keypad +
    PadDigit(0x4F, '1', 117), PadDigit(0x50, '2', 145), PadDigit(0x51, '3', 118),
    PadDigit(0x52, '0', 146), PadDigit(0x53, '.', 147),
    Typed(0x56, '\\', '|', 0x2B1C, 0x2B00),              // the key left of Z
    Extended(0x57, false, 133, 135, 137, 139), Extended(0x58, false, 134, 136, 138, 140),
    {0x1C, true, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},       // keypad Enter
    Modifier(0x1D, true),                                // right Ctrl
    {0x35, true, 0x352F, 0x352F, 0x9500, 0xA400},       // keypad /
    Modifier(0x38, true),                                // right Alt
    Extended(0x47, true, 71, 71, 119, 151),  Extended(0x48, true, 72, 72, 141, 152),  // Home, Up
    Extended(0x49, true, 73, 73, 132, 153),  Extended(0x4B, true, 75, 75, 115, 155),  // PgUp, Left
    Extended(0x4D, true, 77, 77, 116, 157),  Extended(0x4F, true, 79, 79, 117, 159),  // Right, End
    Extended(0x50, true, 80, 80, 145, 160),  Extended(0x51, true, 81, 81, 118, 161),  // Down, PgDn
    Extended(0x52, true, 82, 82, 146, 162),  Extended(0x53, true, 83, 83, 147, 163),  // Ins, Del
    Modifier(0x45, true),                                // Pause (Break with Ctrl)
}};
// clang-format on

const KeyFacts& Facts(Key key) { return kKeys[static_cast<size_t>(key)]; }

constexpr size_t kSentBytes = 16;

void Send(Keyboard& k, uint8_t byte) {
  k.sent.push_back(byte);
  if (k.sent.size() > kSentBytes) k.sent.pop_front();
  k.port60 = byte;
  k.port60_read = false;
}

void SendCode(Keyboard& k, Key key, bool release) {
  const KeyFacts& f = Facts(key);
  if (key == Key::kNone) return;
  if (f.grey) Send(k, 0xE0);
  Send(k, static_cast<uint8_t>(f.make | (release ? 0x80 : 0)));
}

void Release(Keyboard& k) {
  SendCode(k, k.down, true);
  k.down = Key::kNone;
  k.release_due_us = -1;
  k.release_reported = false;
}

void Queue(Keyboard& k, KeyPress pair) {
  if (k.queue.size() < kTypeAheadKeys && k.held.empty()) {
    k.queue.push_back(pair);
  } else {
    k.held.push_back(pair);
  }
}

}  // namespace

bool IsKeypadDigit(Key key) {
  return key >= Key::kPad7 && key <= Key::kPadPeriod && key != Key::kPadMinus &&
         key != Key::kPadPlus;
}

KeyStroke StrokeFor(Key key, int mods) {
  KeyStroke s;
  if (key == Key::kNone || key >= Key::kCount) return s;
  const KeyFacts& f = Facts(key);
  if (f.grey) s.make[s.make_bytes++] = 0xE0;
  s.make[s.make_bytes++] = f.make;

  const bool ctrl = mods & kModCtrl;
  if (ctrl && (key == Key::kC || key == Key::kPause)) {
    s.ends_program = true;
    return s;
  }
  uint16_t code;
  if (mods & kModAlt) {
    code = f.alt;
  } else if (ctrl) {
    code = f.ctrl;
  } else {
    bool shifted = mods & kModShift;
    if (IsKeypadDigit(key) && (mods & kModNumLock)) shifted = !shifted;
    code = shifted ? f.shift : f.normal;
  }
  if (code == kNo) return s;
  s.queued = true;
  s.pair = {static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)};
  return s;
}

bool KeyForChar(uint8_t ch, Key& key, int& mods) {
  // A control code is Ctrl with its letter (LF is Ctrl-J, as terminals send
  // it), where no key of its own types it.
  if (ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13) {
    static constexpr Key kLetters[26] = {
        Key::kA, Key::kB, Key::kC, Key::kD, Key::kE, Key::kF, Key::kG, Key::kH, Key::kI,
        Key::kJ, Key::kK, Key::kL, Key::kM, Key::kN, Key::kO, Key::kP, Key::kQ, Key::kR,
        Key::kS, Key::kT, Key::kU, Key::kV, Key::kW, Key::kX, Key::kY, Key::kZ};
    key = kLetters[ch - 1];
    mods = kModCtrl;
    return true;
  }
  // The main block first, so that '7' is the digit row's and not the keypad's.
  static constexpr int kStates[] = {0, kModShift, kModCtrl};
  for (int state : kStates) {
    for (size_t i = 1; i < kKeys.size(); ++i) {
      auto k = static_cast<Key>(i);
      if (IsKeypadDigit(k) || k == Key::kNonUsBackslash || Facts(k).grey || k == Key::kPadStar ||
          k == Key::kPadMinus || k == Key::kPadPlus)
        continue;
      KeyStroke s = StrokeFor(k, state);
      if (s.queued && s.pair.ch == ch && (ch != 0 || s.pair.scan == 3)) {
        key = k;
        mods = state;
        return true;
      }
    }
  }
  return false;
}

void KeyDown(Machine& m, Key key, int mods, bool release_reported, bool queue) {
  Keyboard& k = m.keyboard;
  KeyStroke s = StrokeFor(key, mods);
  if (s.make_bytes > 0) {
    // A key assumed to be up by now goes up before the next comes down.
    if (k.release_due_us >= 0) Release(k);
    SendCode(k, key, false);
    k.down = key;
    k.down_us = m.now_us;
    k.release_due_us = release_reported ? -1 : m.now_us + kAssumedReleaseUs;
  }
  if (s.ends_program) throw ProgramExit{255};
  if (s.queued && queue) Queue(k, s.pair);
}

void KeyUp(Machine& m, Key key) {
  Keyboard& k = m.keyboard;
  if (key == Key::kNone) return;
  if (key != k.down) {
    SendCode(k, key, true);
    return;
  }
  const int64_t latest_us = k.down_us + kAssumedReleaseUs;
  if (!k.port60_read && m.now_us < latest_us) {
    k.release_due_us = latest_us;  // the make code is still to be seen
    k.release_reported = true;
    return;
  }
  Release(k);
}

uint8_t ReadPort60(Machine& m) {
  Keyboard& k = m.keyboard;
  k.port60_read = true;
  if (k.release_reported) k.release_due_us = std::min(k.release_due_us, m.now_us);
  return k.port60;
}

void TypeChar(Machine& m, uint8_t ch) {
  Key key;
  int mods;
  if (KeyForChar(ch, key, mods)) {
    KeyDown(m, key, mods, false);
  } else {
    Queue(m.keyboard, {ch, 0});
  }
}

void QueuePair(Machine& m, KeyPress pair) { Queue(m.keyboard, pair); }

KeyPress PairForChar(uint8_t ch) {
  Key key;
  int mods;
  if (!KeyForChar(ch, key, mods)) return {ch, 0};
  KeyStroke s = StrokeFor(key, mods);
  return s.queued ? s.pair : KeyPress{ch, 0};
}

void ServiceKeyboard(Machine& m) {
  Keyboard& k = m.keyboard;
  if (k.release_due_us >= 0 && m.now_us >= k.release_due_us) Release(k);
  while (!k.held.empty() && k.queue.size() < kTypeAheadKeys) {
    k.queue.push_back(k.held.front());
    k.held.pop_front();
  }
}

void EmptyTypeAhead(Machine& m) {
  Keyboard& k = m.keyboard;
  k.queue.clear();
  k.held.clear();
  k.scan_pending = false;
}

}  // namespace dos
