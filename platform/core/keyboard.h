// The PC keyboard, as every host feeds it.
//
// A host only says which key went down or up, with which modifiers, or which
// character was typed; this model knows what the BIOS and the keyboard
// controller make of it:
//
//  - The BIOS keyboard service queues a pair for most strokes: a character
//    code and the key's scan code, or 0 and an extended code for keys without
//    a character (F1 is 0, 59; Ctrl-Up 0, 141; Alt-D 0, 32). The grey keys
//    give 0 as their character, as the BIOS's standard read returns them.
//  - The type-ahead buffer holds 15 pairs. Keys typed beyond that are held
//    here and move into the buffer as the program takes keys out, so none is
//    lost; FlushKeys empties both.
//  - The controller's data port 60h shows the last byte the keyboard sent:
//    the key's set-1 make code as it goes down, make | 80h (the break code)
//    as it goes up, each after an E0h prefix for the grey keys. A host that
//    cannot see releases (most terminals) lets the model assume one
//    kAssumedReleaseUs after the press. A reported release that comes before
//    the program has read the make code at the port (a press and release
//    that a window hands over together) waits until it has, or until that
//    time, so that a program watching the port always sees the key go down.
//  - Ctrl-C and Ctrl-Break end the program at once with exit code 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace dos {

struct Machine;

// The keys of a US 101/102-key keyboard.
enum class Key : uint8_t {
  kNone,
  // The main block, in the order of their make codes.
  kEsc,
  k1,
  k2,
  k3,
  k4,
  k5,
  k6,
  k7,
  k8,
  k9,
  k0,
  kMinus,
  kEquals,
  kBackspace,
  kTab,
  kQ,
  kW,
  kE,
  kR,
  kT,
  kY,
  kU,
  kI,
  kO,
  kP,
  kLeftBracket,
  kRightBracket,
  kEnter,
  kLeftCtrl,
  kA,
  kS,
  kD,
  kF,
  kG,
  kH,
  kJ,
  kK,
  kL,
  kSemicolon,
  kQuote,
  kBackquote,
  kLeftShift,
  kBackslash,
  kZ,
  kX,
  kC,
  kV,
  kB,
  kN,
  kM,
  kComma,
  kPeriod,
  kSlash,
  kRightShift,
  kPadStar,
  kLeftAlt,
  kSpace,
  kCapsLock,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kNumLock,
  kScrollLock,
  kPad7,
  kPad8,
  kPad9,
  kPadMinus,
  kPad4,
  kPad5,
  kPad6,
  kPadPlus,
  kPad1,
  kPad2,
  kPad3,
  kPad0,
  kPadPeriod,
  kNonUsBackslash,
  kF11,
  kF12,
  // The grey keys: E0h before their make codes.
  kPadEnter,
  kRightCtrl,
  kPadSlash,
  kRightAlt,
  kHome,
  kUp,
  kPageUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPageDown,
  kInsert,
  kDelete,
  kPause,  // with Ctrl: Break
  kCount
};

// Modifiers held with a key, as bits.
enum KeyMods : uint8_t {
  kModShift = 1,
  kModAlt = 2,
  kModCtrl = 4,
  kModNumLock = 8,  // the keypad types digits (Shift turns it round)
};

struct KeyPress {
  uint8_t ch;    // character code, 0 for an extended key
  uint8_t scan;  // scan code (the extended code after a 0)
  bool operator==(const KeyPress&) const = default;
};

// What one stroke gives.
struct KeyStroke {
  bool queued = false;  // the BIOS queues `pair`
  KeyPress pair{0, 0};
  bool ends_program = false;  // Ctrl-C, Ctrl-Break
  uint8_t make[2] = {0, 0};   // the bytes port 60h shows as the key goes down
  int make_bytes = 0;         // 0 for a key the keyboard has no code for
};

KeyStroke StrokeFor(Key key, int mods);

// The keypad's keys that type a digit or the point with Num Lock on.
bool IsKeypadDigit(Key key);

// The key and modifiers that type `ch` on a US keyboard (control codes as
// Ctrl with their key); false for characters no key types (code page 437
// letters, box drawing ...), which the BIOS queues with scan code 0.
bool KeyForChar(uint8_t ch, Key& key, int& mods);

constexpr size_t kTypeAheadKeys = 15;
constexpr int64_t kAssumedReleaseUs = 75000;

struct Keyboard {
  std::deque<KeyPress> queue;  // the BIOS type-ahead buffer
  std::deque<KeyPress> held;   // typed while the buffer was full
  bool scan_pending = false;   // GetKey gave 0; the scan code comes next
  uint8_t pending_scan = 0;
  uint8_t port60 = 0;             // the controller's last byte
  std::deque<uint8_t> sent;       // the bytes the keyboard sent lately, oldest first
  bool port60_read = false;       // the program has read the port's byte
  Key down = Key::kNone;          // the last key pressed, while it is down
  int64_t down_us = 0;            // when it went down
  int64_t release_due_us = -1;    // its assumed or held-back release, or -1
  bool release_reported = false;  // ... which the host reported already
};

// A key goes down at the machine's time. `release_reported`: the host will
// report its release (KeyUp); otherwise one is assumed. `queue`: false when
// the host brings the character itself (QueuePair), as a window does for the
// keyboard layout's characters. Throws ProgramExit for Ctrl-C and Ctrl-Break.
void KeyDown(Machine& m, Key key, int mods, bool release_reported, bool queue = true);
void KeyUp(Machine& m, Key key);
// A character typed: through the key that types it, or queued with scan
// code 0 when no key does.
void TypeChar(Machine& m, uint8_t ch);
// A pair into the type-ahead buffer, with nothing at port 60h.
void QueuePair(Machine& m, KeyPress pair);
// The pair for a character whose key went down already: the scan code of the
// key that types it on a US keyboard, 0 if none.
KeyPress PairForChar(uint8_t ch);

// The byte at port 60h, as the program reads it. A release held back for
// this read follows at the next service.
uint8_t ReadPort60(Machine& m);

// Moves held keys into the buffer and gives an assumed release that is due.
// The console services call it whenever the host has had its turn.
void ServiceKeyboard(Machine& m);

// The buffer and the held keys, empty.
void EmptyTypeAhead(Machine& m);

}  // namespace dos
