#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/cp437.h"

namespace dos {

namespace {

constexpr int kShift = kModShift, kAlt = kModAlt, kCtrl = kModCtrl;

KeyEvent Down(Key key, int mods) {
  KeyEvent ev;
  ev.kind = KeyEvent::kDown;
  ev.key = key;
  ev.mods = static_cast<uint8_t>(mods);
  return ev;
}

KeyEvent Typed(uint8_t ch) {
  KeyEvent ev;
  ev.kind = KeyEvent::kChar;
  ev.ch = ch;
  return ev;
}

// The keypad as kitty reports it (code points 57399 on). The digit keys come
// with their Num Lock state in their code: KP_0..KP_9 and KP_DECIMAL type,
// KP_LEFT..KP_BEGIN move.
bool KittyKeypad(uint32_t code, int mods, KeyEvent& ev) {
  static constexpr Key kDigits[10] = {Key::kPad0, Key::kPad1, Key::kPad2, Key::kPad3, Key::kPad4,
                                      Key::kPad5, Key::kPad6, Key::kPad7, Key::kPad8, Key::kPad9};
  if (code >= 57399 && code <= 57408) {
    ev = Down(kDigits[code - 57399], mods | kModNumLock);
    return true;
  }
  switch (code) {
    case 57409: ev = Down(Key::kPadPeriod, mods | kModNumLock); return true;
    case 57410: ev = Down(Key::kPadSlash, mods); return true;
    case 57411: ev = Down(Key::kPadStar, mods); return true;
    case 57412: ev = Down(Key::kPadMinus, mods); return true;
    case 57413: ev = Down(Key::kPadPlus, mods); return true;
    case 57414: ev = Down(Key::kPadEnter, mods); return true;
    case 57415: return keymap::CharKey('=', mods, ev);
    case 57416: return keymap::CharKey(',', mods, ev);
    default: break;
  }
  // KP_LEFT, KP_RIGHT, KP_UP, KP_DOWN, KP_PAGE_UP, KP_PAGE_DOWN, KP_HOME,
  // KP_END, KP_INSERT, KP_DELETE, KP_BEGIN.
  static constexpr Key kMoves[] = {Key::kPad4, Key::kPad6,      Key::kPad8, Key::kPad2,
                                   Key::kPad9, Key::kPad3,      Key::kPad7, Key::kPad1,
                                   Key::kPad0, Key::kPadPeriod, Key::kPad5};
  if (code >= 57417 && code <= 57427) {
    ev = Down(kMoves[code - 57417], mods & ~kModNumLock);
    return true;
  }
  return false;
}

// The parameters of a CSI sequence: fields split by ";", sub-fields by ":".
struct CsiParams {
  static constexpr int kFields = 4, kSubs = 3;
  int value[kFields][kSubs] = {};
  bool given[kFields][kSubs] = {};
  int count = 0;

  int Get(int field, int sub, int fallback) const {
    if (field >= kFields || sub >= kSubs || !given[field][sub]) return fallback;
    return value[field][sub];
  }
};

CsiParams ParseParams(std::string_view p) {
  CsiParams out;
  int field = 0, sub = 0;
  out.count = p.empty() ? 0 : 1;
  for (char c : p) {
    if (c == ';') {
      ++field, sub = 0, ++out.count;
    } else if (c == ':') {
      ++sub;
    } else if (c >= '0' && c <= '9' && field < CsiParams::kFields && sub < CsiParams::kSubs) {
      int& v = out.value[field][sub];
      if (v < 1000000) v = v * 10 + (c - '0');
      out.given[field][sub] = true;
    }
  }
  return out;
}

// xterm's modifier parameter (1 + bits) to our bits; Super, Caps Lock and the
// rest do not change the BIOS codes.
int ModBits(int param) { return param > 0 ? (param - 1) & (kShift | kAlt | kCtrl) : 0; }

// The key number of "CSI n ~" (VT220 and xterm editing and function keys).
bool TildeKey(int n, int mods, KeyEvent& ev) {
  using keymap::Nav;
  switch (n) {
    case 1:
    case 7: ev = keymap::NavKey(Nav::kHome, mods); return true;
    case 2: ev = keymap::NavKey(Nav::kIns, mods); return true;
    case 3: ev = keymap::NavKey(Nav::kDel, mods); return true;
    case 4:
    case 8: ev = keymap::NavKey(Nav::kEnd, mods); return true;
    case 5: ev = keymap::NavKey(Nav::kPgUp, mods); return true;
    case 6: ev = keymap::NavKey(Nav::kPgDn, mods); return true;
    default: break;
  }
  static constexpr int kFnNumbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i)
    if (kFnNumbers[i] == n) {
      ev = keymap::FunctionKey(i + 1, mods);
      return true;
    }
  return false;
}

// The cursor and function keys that end in a letter: "CSI A", "SS3 P", "CSI 1;5C".
bool LetterKey(int final, int mods, KeyEvent& ev) {
  using keymap::Nav;
  switch (final) {
    case 'A': ev = keymap::NavKey(Nav::kUp, mods); return true;
    case 'B': ev = keymap::NavKey(Nav::kDown, mods); return true;
    case 'C': ev = keymap::NavKey(Nav::kRight, mods); return true;
    case 'D': ev = keymap::NavKey(Nav::kLeft, mods); return true;
    case 'H': ev = keymap::NavKey(Nav::kHome, mods); return true;
    case 'F': ev = keymap::NavKey(Nav::kEnd, mods); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': ev = keymap::FunctionKey(final - 'P' + 1, mods); return true;
    case 'Z': ev = Down(Key::kTab, mods | kShift); return true;
    // The forms of ANSI-BBS terminals: End, PgUp and PgDn.
    case 'K': ev = keymap::NavKey(Nav::kEnd, mods); return true;
    case 'V': ev = keymap::NavKey(Nav::kPgUp, mods); return true;
    case 'U': ev = keymap::NavKey(Nav::kPgDn, mods); return true;
    default: return false;
  }
}

// Kitty's event type: 1 press, 2 repeat, 3 release.
void ApplyEventType(int type, KeyEvent& ev) {
  if (type == 3 && ev.kind == KeyEvent::kDown) ev.kind = KeyEvent::kUp;
}

}  // namespace

namespace keymap {

KeyEvent NavKey(Nav nav, int mods) {
  static constexpr Key kNavKeys[] = {Key::kUp,     Key::kDown,  Key::kLeft,   Key::kRight,
                                     Key::kHome,   Key::kEnd,   Key::kPageUp, Key::kPageDown,
                                     Key::kInsert, Key::kDelete};
  KeyEvent ev = Down(kNavKeys[nav], mods);
  ev.from_sequence = true;
  return ev;
}

KeyEvent FunctionKey(int number, int mods) {
  Key key = number == 11   ? Key::kF11
            : number == 12 ? Key::kF12
                           : static_cast<Key>(static_cast<int>(Key::kF1) + number - 1);
  KeyEvent ev = Down(key, mods);
  ev.from_sequence = true;
  return ev;
}

bool CharKey(char32_t code, int mods, KeyEvent& ev) {
  switch (code) {
    case 27: ev = Down(Key::kEsc, mods); return true;
    case 13: ev = Down(Key::kEnter, mods); return true;
    case 9: ev = Down(Key::kTab, mods); return true;
    case 8:
    case 127: ev = Down(Key::kBackspace, mods); return true;  // what terminals send for it
    default: break;
  }
  if (code < 127) {
    auto ch = static_cast<uint8_t>(code);
    Key key;
    int base = 0;
    if (!KeyForChar(ch, key, base)) return false;
    ev = Down(key, mods | base);
    return true;
  }
  int cp = UnicodeToCp437(code);
  if (cp <= 0) return false;
  ev = Typed(static_cast<uint8_t>(cp));
  return true;
}

}  // namespace keymap

void KeyDecoder::Feed(std::string_view bytes, int64_t pause_before_us) {
  if (pos_ > 0) {
    buf_.erase(0, pos_);
    stalled_at_ -= std::min(stalled_at_, pos_);
    after_pause_ = after_pause_ == std::string::npos || after_pause_ < pos_ ? std::string::npos
                                                                            : after_pause_ - pos_;
    pos_ = 0;
  }
  bytes = bytes.substr(0, kDecoderBufferBytes - std::min(kDecoderBufferBytes, buf_.size()));
  if (pause_before_us >= kAltPrefixGapUs && !bytes.empty()) after_pause_ = buf_.size();
  buf_.append(bytes);
}

int KeyDecoder::Get() {
  if (read_ >= buf_.size()) {
    ++read_;  // so that Unget after the end stays balanced
    return -1;
  }
  return static_cast<unsigned char>(buf_[read_++]);
}

void KeyDecoder::Unget() { --read_; }

bool KeyDecoder::Next(KeyEvent& ev, bool timeout_elapsed) {
  for (;;) {
    if (pos_ >= buf_.size()) {
      buf_.clear();
      pos_ = stalled_at_ = 0;
      after_pause_ = std::string::npos;
      return false;
    }
    // Nothing new since the sequence here was found unfinished.
    if (!timeout_elapsed && stalled_at_ == buf_.size()) return false;
    if (discarding_) {
      // The rest of a control sequence that ran on, up to its final byte.
      while (pos_ < buf_.size() && discarding_) {
        auto b = static_cast<unsigned char>(buf_[pos_]);
        if (b >= 0x20 && b <= 0x7E) ++pos_;
        discarding_ = b >= 0x20 && b <= 0x3F;
      }
      continue;
    }
    read_ = pos_;
    Step step = Decode(ev, timeout_elapsed);
    if (step == Step::kNeedMore) {
      stalled_at_ = buf_.size();
      return false;
    }
    stalled_at_ = 0;
    pos_ = read_ < buf_.size() ? read_ : buf_.size();
    if (step == Step::kEvent) return true;
  }
}

KeyDecoder::Step KeyDecoder::Decode(KeyEvent& ev, bool timeout_elapsed) {
  int b = Get();
  if (skip_lf_) {
    skip_lf_ = false;
    if (b == '\n') return Step::kSkip;
  }
  if (b == 0x1B) return DecodeEscape(ev, timeout_elapsed);
  if (line_input_ && (b == '\r' || b == '\n')) {
    skip_lf_ = b == '\r';
    keymap::CharKey(13, 0, ev);
    return Step::kEvent;
  }
  if (b == '\n') {  // keypad Enter as tmux sends it (Ctrl-J gives the same)
    ev = Down(Key::kPadEnter, 0);
    return Step::kEvent;
  }
  if (b >= 0x80 && cp437_) {
    ev = Typed(static_cast<uint8_t>(b));
    return Step::kEvent;
  }
  if (b == 0x7F && del_is_delete_) {
    ev = Down(Key::kDelete, 0);
    return Step::kEvent;
  }
  if (b >= 0x80 && eight_bit_) {
    if (!keymap::CharKey(static_cast<char32_t>(b), 0, ev)) return Step::kSkip;
    return Step::kEvent;
  }
  if (b >= 0x80) return DecodeUtf8(b, ev, timeout_elapsed);
  return keymap::CharKey(static_cast<char32_t>(b), 0, ev) ? Step::kEvent : Step::kSkip;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(KeyEvent& ev, bool timeout_elapsed) {
  const size_t after_esc = read_;
  auto lone_esc = [&] {
    read_ = after_esc;
    keymap::CharKey(27, 0, ev);
    return Step::kEvent;
  };
  auto partial = [&] { return timeout_elapsed ? lone_esc() : Step::kNeedMore; };

  int c = Get();
  Step step;
  if (c < 0) return partial();
  if (c == '[') {
    step = DecodeCsi(ev, 0);
  } else if (c == ']') {
    // A terminal's answer starts with a number; Alt-] is followed by anything else.
    int d = Get();
    if (d >= 0) Unget();
    if (d < 0 && !timeout_elapsed) return Step::kNeedMore;
    if (d < '0' || d > '9') {
      keymap::CharKey(']', kAlt, ev);
      return Step::kEvent;
    }
    step = DecodeOsc(ev);
  } else if (c == '_') {
    // The kitty graphics answer is "ESC _ G ..."; Alt-_ is followed by anything else.
    int d = Get();
    if (d >= 0) Unget();
    if (d < 0 && !timeout_elapsed) return Step::kNeedMore;
    if (d != 'G') {
      keymap::CharKey('_', kAlt, ev);
      return Step::kEvent;
    }
    step = DecodeApc(ev);
  } else if (c == 'O') {
    step = DecodeSs3(ev, 0);
  } else if (c == 'P') {
    // A status report starts with 0 or 1 and "$"; Alt-P with anything else.
    int d = Get();
    if (d >= 0) Unget();
    if (d < 0 && !timeout_elapsed) return Step::kNeedMore;
    if (d != '0' && d != '1') {
      keymap::CharKey('P', kAlt, ev);
      return Step::kEvent;
    }
    step = DecodeDcs(ev);
  } else if (c == 0x1B) {
    // Alt with a key that sends a sequence itself: ESC ESC [ A.
    // An Esc typed just before the terminal answers a query (ESC, then
    // "ESC [ ? ..." or "ESC [ = ...") is the Esc key: no key has such a form.
    int c2 = Get();
    if (c2 < 0) return partial();
    if (after_esc == after_pause_) return lone_esc();
    if (c2 == '[') {
      int c3 = Get();
      if (c3 < 0) return partial();
      if (c3 == '?' || c3 == '=') return lone_esc();
      Unget();
      step = DecodeCsi(ev, kAlt);
    } else if (c2 == 'O')
      step = DecodeSs3(ev, kAlt);
    else
      return lone_esc();
  } else if (c == 3 || c >= 0x80 || after_esc == after_pause_) {
    return lone_esc();
  } else {
    // Alt as an Esc prefix.
    return keymap::CharKey(static_cast<char32_t>(c), kAlt, ev) ? Step::kEvent : lone_esc();
  }
  if (step == Step::kNeedMore) return partial();
  return step;
}

KeyDecoder::Step KeyDecoder::DecodeCsi(KeyEvent& ev, int extra_mods) {
  int c = Get();
  if (c < 0) return Step::kNeedMore;
  if (c == '[') {  // Linux console: ESC [ [ A .. E are F1..F5
    int f = Get();
    if (f < 0) return Step::kNeedMore;
    if (f < 'A' || f > 'E') return Step::kSkip;
    ev = keymap::FunctionKey(f - 'A' + 1, extra_mods);
    return Step::kEvent;
  }
  int priv = 0;
  if (c == '<' || c == '=' || c == '>' || c == '?')
    priv = c;
  else
    Unget();

  std::string params;
  int last = -1;
  for (;;) {
    if (read_ - pos_ > kLongestSequence) {
      discarding_ = true;  // one that runs on: dropped, with the rest of it
      return Step::kSkip;
    }
    c = Get();
    if (c < 0) return Step::kNeedMore;
    if ((c >= '0' && c <= ';') || c == ':') {
      if (params.size() > 64) return Step::kSkip;
      params.push_back(static_cast<char>(c));
    } else if (c == '$' && priv == '?') {
      continue;  // DECRPM: "CSI ? mode ; state $ y"
    } else if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
      last = c;
      break;
    } else if (c >= 0x20 && c <= 0x2F) {
      continue;  // intermediate bytes: no key of ours has them
    } else {
      Unget();  // not a sequence after all; the byte is a key of its own
      return Step::kSkip;
    }
  }

  if (priv == '?' && last == 'u') {
    ev = KeyEvent{};
    ev.kind = KeyEvent::kKittyReply;
    return Step::kEvent;
  }
  if ((priv == '?' || priv == '=') && last == 'c') {
    ev = KeyEvent{};
    ev.kind = KeyEvent::kDeviceReply;
    // "CSI ? 6x ; attr ; ... c": the first number is the class, 4 is sixel.
    if (priv == '?') {
      const std::string list = ";" + params + ";";
      ev.sixel = list.find(";4;", list.find(';', 1)) != std::string::npos;
    }
    return Step::kEvent;
  }
  if (priv == '?' && last == 'S') {  // XTSMGRAPHICS: "CSI ? item ; status ; value S"
    CsiParams p = ParseParams(params);
    if (p.Get(0, 0, 0) != 1) return Step::kSkip;
    ev = KeyEvent{};
    ev.kind = KeyEvent::kRegistersReply;
    ev.value = p.Get(1, 0, 1) == 0 ? p.Get(2, 0, 0) : 0;
    return Step::kEvent;
  }
  if (priv == 0 && last == 't') {  // "CSI 6 ; h ; w t", "CSI 4 ; h ; w t"
    CsiParams p = ParseParams(params);
    const int what = p.Get(0, 0, 0);
    if (what != 4 && what != 6) return Step::kSkip;
    ev = KeyEvent{};
    ev.kind = KeyEvent::kPixelSizeReply;
    ev.number = what;
    ev.value = p.Get(1, 0, 0);
    ev.width = p.Get(2, 0, 0);
    return Step::kEvent;
  }
  if (priv == '?' && last == 'y') {
    CsiParams p = ParseParams(params);
    ev = KeyEvent{};
    ev.kind = KeyEvent::kModeReply;
    ev.number = p.Get(0, 0, 0);
    ev.value = p.Get(1, 0, 0);
    return Step::kEvent;
  }
  if (priv != 0) return Step::kSkip;

  CsiParams p = ParseParams(params);
  int mods = ModBits(p.Get(1, 0, 1)) | extra_mods;
  int event_type = p.Get(1, 1, 1);
  bool ok = false;
  switch (last) {
    case '~':
      if (p.Get(0, 0, 1) == 27) {  // xterm modifyOtherKeys: CSI 27 ; mods ; code ~
        ok = keymap::CharKey(static_cast<char32_t>(p.Get(2, 0, 0)), mods, ev);
      } else {
        ok = TildeKey(p.Get(0, 0, 1), mods, ev);
      }
      break;
    case '^': ok = TildeKey(p.Get(0, 0, 1), extra_mods | kCtrl, ev); break;
    case '$': ok = TildeKey(p.Get(0, 0, 1), extra_mods | kShift, ev); break;
    case '@':
      // ANSI-BBS terminals' Ins is "CSI @"; rxvt's "CSI n @" is a key with Ctrl and Shift.
      ok = params.empty() ? (ev = keymap::NavKey(keymap::Nav::kIns, extra_mods), true)
                          : TildeKey(p.Get(0, 0, 1), extra_mods | kCtrl | kShift, ev);
      break;
    case 'u': {
      auto code = static_cast<uint32_t>(p.Get(0, 0, 0));
      ok = KittyKeypad(code, mods, ev) || (code < 57344 && keymap::CharKey(code, mods, ev));
      break;
    }
    default: ok = LetterKey(last, mods, ev); break;
  }
  if (!ok) return Step::kSkip;
  ev.from_sequence = true;
  ApplyEventType(event_type, ev);
  return Step::kEvent;
}

// "ESC P 1 $ r 2 SP q ESC \" (the ESC P is read): the answer to a status
// request (DECRQSS) for the cursor style; any other status answer says
// that the style is not told.
KeyDecoder::Step KeyDecoder::DecodeDcs(KeyEvent& ev) {
  std::string text;
  Step step = ReadString(text, false);
  if (step != Step::kEvent) return step;
  // 1$r2 q (xterm; 0 for a valid request on some terminals), 0$r for none.
  int valid = -1, style = -1;
  char space = 0, final = 0;
  ev = KeyEvent{};
  ev.kind = KeyEvent::kCursorStyleReply;
  ev.value = -1;
  if (std::sscanf(text.c_str(), "%1d$r%d%c%c", &valid, &style, &space, &final) == 4 &&
      space == ' ' && final == 'q' && style >= 0 && style <= 6)
    ev.value = style;
  return Step::kEvent;
}

// A terminal's string up to its end (ST, or BEL where `bel_ends`); kSkip
// for one too long to be an answer.
KeyDecoder::Step KeyDecoder::ReadString(std::string& text, bool bel_ends) {
  constexpr size_t kLongest = 128;
  for (;;) {
    int c = Get();
    if (c < 0) return Step::kNeedMore;
    if (c == 0x07 && bel_ends) break;
    if (c == 0x1B) {
      int c2 = Get();
      if (c2 < 0) return Step::kNeedMore;
      if (c2 != '\\') Unget();  // an ESC of something else ends it too
      break;
    }
    if (text.size() >= kLongest) return Step::kSkip;
    text.push_back(static_cast<char>(c));
  }
  return Step::kEvent;
}

// "ESC ] 4 ; slot ; rgb:R/G/B" ended by BEL or ESC \ (the ESC ] is read):
// a palette slot's colour. Other answers of this form are dropped.
KeyDecoder::Step KeyDecoder::DecodeOsc(KeyEvent& ev) {
  std::string text;
  Step step = ReadString(text, true);
  if (step != Step::kEvent) return step;
  // 4;N;rgb:RRRR/GGGG/BBBB, each component 1 to 4 hex digits.
  unsigned slot = 0;
  char hex[3][5] = {};  // each component's digits
  if (std::sscanf(text.c_str(), "4;%u;rgb:%4[0-9a-fA-F]/%4[0-9a-fA-F]/%4[0-9a-fA-F]", &slot, hex[0],
                  hex[1], hex[2]) != 4 ||
      slot > 255)
    return Step::kSkip;
  ev = KeyEvent{};
  ev.kind = KeyEvent::kPaletteReply;
  ev.number = static_cast<int>(slot);
  for (int i = 0; i < 3; ++i) {
    size_t digits = std::strlen(hex[i]);
    unsigned long v = std::strtoul(hex[i], nullptr, 16);
    // Scaled to 16 bits: "f" is ffff, "cd" is cdcd.
    unsigned long max = (1ul << (4 * digits)) - 1;
    ev.rgb16[i] = static_cast<uint16_t>(v * 0xFFFF / max);
  }
  return Step::kEvent;
}

// "ESC _ G keys ; payload ESC \\" (the ESC _ is read): the kitty graphics
// answer, "OK" or an error.
KeyDecoder::Step KeyDecoder::DecodeApc(KeyEvent& ev) {
  std::string text;
  Step step = ReadString(text, false);
  if (step != Step::kEvent) return step;
  ev = KeyEvent{};
  ev.kind = KeyEvent::kKittyGraphicsReply;
  const size_t semi = text.find(';');
  ev.value = semi != std::string::npos && text.compare(semi + 1, 2, "OK") == 0;
  return Step::kEvent;
}

int64_t KeyDecoder::PartialTimeoutUs() const {
  std::string_view rest = std::string_view(buf_).substr(pos_);
  const bool answer =
      (rest.size() >= 3 && rest[0] == 0x1B && rest[1] == ']' && rest[2] >= '0' && rest[2] <= '9') ||
      (rest.size() >= 3 && rest[0] == 0x1B && rest[1] == '[' && rest[2] == '?') ||
      (rest.size() >= 3 && rest[0] == 0x1B && rest[1] == 'P' &&
       (rest[2] == '0' || rest[2] == '1')) ||
      (rest.size() >= 3 && rest[0] == 0x1B && rest[1] == '_' && rest[2] == 'G');
  return answer ? kReplyTimeoutUs : kEscTimeoutUs;
}

KeyDecoder::Step KeyDecoder::DecodeSs3(KeyEvent& ev, int extra_mods) {
  int mods_param = 0;
  int c;
  for (;;) {
    c = Get();
    if (c < 0) return Step::kNeedMore;
    if (c < '0' || c > '9') break;
    mods_param = mods_param * 10 + (c - '0');
    if (mods_param > 255) return Step::kSkip;
  }
  int mods = ModBits(mods_param) | extra_mods;
  if (LetterKey(c, mods, ev)) {
    ev.from_sequence = true;
    return Step::kEvent;
  }
  // The keypad in application mode: SS3 j .. y are * + , - . / 0 .. 9.
  static constexpr Key kKeypad[] = {Key::kPadStar,   Key::kPadPlus,  Key::kComma, Key::kPadMinus,
                                    Key::kPadPeriod, Key::kPadSlash, Key::kPad0,  Key::kPad1,
                                    Key::kPad2,      Key::kPad3,     Key::kPad4,  Key::kPad5,
                                    Key::kPad6,      Key::kPad7,     Key::kPad8,  Key::kPad9};
  if (c >= 'j' && c <= 'y') {
    Key key = kKeypad[c - 'j'];
    ev = Down(key, mods | (IsKeypadDigit(key) ? kModNumLock : 0));
  } else if (c == 'M') {
    ev = Down(Key::kPadEnter, mods);
  } else if (c == 'X') {
    keymap::CharKey('=', mods, ev);
  } else {
    return Step::kSkip;
  }
  ev.from_sequence = true;
  return Step::kEvent;
}

KeyDecoder::Step KeyDecoder::DecodeUtf8(int lead, KeyEvent& ev, bool timeout_elapsed) {
  int len = lead >= 0xF0 && lead <= 0xF4   ? 4
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xC2 && lead <= 0xDF ? 2
                                           : 0;
  const size_t after_lead = read_;
  auto raw_byte = [&] {
    // Not UTF-8. A file on standard input may hold code page 437 bytes as they are.
    read_ = after_lead;
    if (!line_input_) return Step::kSkip;
    ev = Typed(static_cast<uint8_t>(lead));
    return Step::kEvent;
  };
  if (len == 0) return raw_byte();
  char32_t u = static_cast<char32_t>(lead & (0x7F >> len));
  for (int i = 1; i < len; ++i) {
    int c = Get();
    if (c < 0) return timeout_elapsed ? raw_byte() : Step::kNeedMore;
    if ((c & 0xC0) != 0x80) {
      Unget();
      return raw_byte();
    }
    u = (u << 6) | static_cast<char32_t>(c & 0x3F);
  }
  if (!keymap::CharKey(u, 0, ev)) return raw_byte();
  return Step::kEvent;
}

}  // namespace dos
