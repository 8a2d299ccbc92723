#include "platform/web/web_keys.h"

#include "platform/core/cp437.h"

namespace dos::web {

namespace {

struct Place {
  std::string_view code;
  Key key;
};

// clang-format off
constexpr Place kPlaces[] = {
    {"Escape", Key::kEsc},            {"Digit1", Key::k1},            {"Digit2", Key::k2},
    {"Digit3", Key::k3},              {"Digit4", Key::k4},            {"Digit5", Key::k5},
    {"Digit6", Key::k6},              {"Digit7", Key::k7},            {"Digit8", Key::k8},
    {"Digit9", Key::k9},              {"Digit0", Key::k0},            {"Minus", Key::kMinus},
    {"Equal", Key::kEquals},          {"Backspace", Key::kBackspace}, {"Tab", Key::kTab},
    {"KeyQ", Key::kQ},                {"KeyW", Key::kW},              {"KeyE", Key::kE},
    {"KeyR", Key::kR},                {"KeyT", Key::kT},              {"KeyY", Key::kY},
    {"KeyU", Key::kU},                {"KeyI", Key::kI},              {"KeyO", Key::kO},
    {"KeyP", Key::kP},                {"BracketLeft", Key::kLeftBracket},
    {"BracketRight", Key::kRightBracket},                             {"Enter", Key::kEnter},
    {"ControlLeft", Key::kLeftCtrl},  {"KeyA", Key::kA},              {"KeyS", Key::kS},
    {"KeyD", Key::kD},                {"KeyF", Key::kF},              {"KeyG", Key::kG},
    {"KeyH", Key::kH},                {"KeyJ", Key::kJ},              {"KeyK", Key::kK},
    {"KeyL", Key::kL},                {"Semicolon", Key::kSemicolon}, {"Quote", Key::kQuote},
    {"Backquote", Key::kBackquote},   {"ShiftLeft", Key::kLeftShift}, {"Backslash", Key::kBackslash},
    {"KeyZ", Key::kZ},                {"KeyX", Key::kX},              {"KeyC", Key::kC},
    {"KeyV", Key::kV},                {"KeyB", Key::kB},              {"KeyN", Key::kN},
    {"KeyM", Key::kM},                {"Comma", Key::kComma},         {"Period", Key::kPeriod},
    {"Slash", Key::kSlash},           {"ShiftRight", Key::kRightShift},
    {"NumpadMultiply", Key::kPadStar}, {"AltLeft", Key::kLeftAlt},    {"Space", Key::kSpace},
    {"CapsLock", Key::kCapsLock},     {"F1", Key::kF1},               {"F2", Key::kF2},
    {"F3", Key::kF3},                 {"F4", Key::kF4},               {"F5", Key::kF5},
    {"F6", Key::kF6},                 {"F7", Key::kF7},               {"F8", Key::kF8},
    {"F9", Key::kF9},                 {"F10", Key::kF10},             {"NumLock", Key::kNumLock},
    {"ScrollLock", Key::kScrollLock}, {"Numpad7", Key::kPad7},        {"Numpad8", Key::kPad8},
    {"Numpad9", Key::kPad9},          {"NumpadSubtract", Key::kPadMinus},
    {"Numpad4", Key::kPad4},          {"Numpad5", Key::kPad5},        {"Numpad6", Key::kPad6},
    {"NumpadAdd", Key::kPadPlus},     {"Numpad1", Key::kPad1},        {"Numpad2", Key::kPad2},
    {"Numpad3", Key::kPad3},          {"Numpad0", Key::kPad0},        {"NumpadDecimal", Key::kPadPeriod},
    {"IntlBackslash", Key::kNonUsBackslash},                          {"F11", Key::kF11},
    {"F12", Key::kF12},               {"NumpadEnter", Key::kPadEnter}, {"ControlRight", Key::kRightCtrl},
    {"NumpadDivide", Key::kPadSlash}, {"AltRight", Key::kRightAlt},   {"Home", Key::kHome},
    {"ArrowUp", Key::kUp},            {"PageUp", Key::kPageUp},       {"ArrowLeft", Key::kLeft},
    {"ArrowRight", Key::kRight},      {"End", Key::kEnd},             {"ArrowDown", Key::kDown},
    {"PageDown", Key::kPageDown},     {"Insert", Key::kInsert},       {"Delete", Key::kDelete},
    {"Pause", Key::kPause},           {"Cancel", Key::kPause},        // Ctrl-Pause as some systems report it
};
// clang-format on

}  // namespace

Key KeyForCode(std::string_view code) {
  for (const Place& p : kPlaces)
    if (p.code == code) return p.key;
  return Key::kNone;
}

void PageKeyDown(Machine& m, std::string_view code, int mods, std::string_view typed) {
  Key key = KeyForCode(code);
  // Ctrl-[ is Esc, as in a terminal.
  if ((mods & kModCtrl) && !(mods & kModAlt) && key == Key::kLeftBracket) {
    key = Key::kEsc;
    mods &= ~kModCtrl;
  }
  KeyStroke s = StrokeFor(key, mods);
  const bool layout_char =
      s.queued && s.pair.ch >= 32 && s.pair.ch != 127 && !(mods & (kModCtrl | kModAlt));
  std::string ch = typed.empty() ? std::string() : Utf8ToCp437(typed, '\0');
  const bool own_char = layout_char && ch.size() == 1 && ch[0] != '\0';
  if (key == Key::kNone) {
    // A key a PC does not have that types a character of the layout.
    if (ch.size() == 1 && ch[0] != '\0' && !(mods & (kModCtrl | kModAlt)))
      QueuePair(m, PairForChar(static_cast<uint8_t>(ch[0])));
    return;
  }
  KeyDown(m, key, mods, true, !own_char);
  if (own_char) {
    auto c = static_cast<uint8_t>(ch[0]);
    // The key keeps its own scan code (the keypad's digits, say); other
    // characters get the one of their US key.
    QueuePair(m, c == s.pair.ch ? s.pair : PairForChar(c));
  }
}

void PageKeyUp(Machine& m, std::string_view code) { KeyUp(m, KeyForCode(code)); }

}  // namespace dos::web
