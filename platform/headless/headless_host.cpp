#include "platform/headless/headless_host.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/cp437.h"
#include "platform/core/keyboard.h"
#include "platform/core/runtime.h"

namespace dos {

namespace {

constexpr int64_t kPollStepUs = 10;  // a poll lets a little time pass, as on a real machine
constexpr int kAudioChunk = 512;

struct NamedKey {
  const char* name;
  Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Esc", Key::kEsc},        {"Enter", Key::kEnter},   {"Backspace", Key::kBackspace},
    {"Tab", Key::kTab},        {"Space", Key::kSpace},   {"Up", Key::kUp},
    {"Down", Key::kDown},      {"Left", Key::kLeft},     {"Right", Key::kRight},
    {"Home", Key::kHome},      {"End", Key::kEnd},       {"PgUp", Key::kPageUp},
    {"PgDn", Key::kPageDown},  {"Ins", Key::kInsert},    {"Del", Key::kDelete},
    {"F1", Key::kF1},          {"F2", Key::kF2},         {"F3", Key::kF3},
    {"F4", Key::kF4},          {"F5", Key::kF5},         {"F6", Key::kF6},
    {"F7", Key::kF7},          {"F8", Key::kF8},         {"F9", Key::kF9},
    {"F10", Key::kF10},        {"F11", Key::kF11},       {"F12", Key::kF12},
    {"Pause", Key::kPause},    {"Break", Key::kPause},   {"Pad0", Key::kPad0},
    {"Pad1", Key::kPad1},      {"Pad2", Key::kPad2},     {"Pad3", Key::kPad3},
    {"Pad4", Key::kPad4},      {"Pad5", Key::kPad5},     {"Pad6", Key::kPad6},
    {"Pad7", Key::kPad7},      {"Pad8", Key::kPad8},     {"Pad9", Key::kPad9},
    {"Pad.", Key::kPadPeriod}, {"Pad+", Key::kPadPlus},  {"Pad-", Key::kPadMinus},
    {"Pad*", Key::kPadStar},   {"Pad/", Key::kPadSlash}, {"PadEnter", Key::kPadEnter},
};

// A key of the script: modifier prefixes, then a key name or one character.
bool ParseKey(std::string tok, Key& key, int& mods) {
  if (tok == "ShiftTab") tok = "Shift-Tab";
  if (tok == "CtrlLeft") tok = "Ctrl-Left";
  if (tok == "CtrlRight") tok = "Ctrl-Right";
  mods = 0;
  static constexpr struct {
    const char* prefix;
    int mod;
  } kPrefixes[] = {{"Shift-", kModShift}, {"Ctrl-", kModCtrl}, {"Alt-", kModAlt}};
  for (bool again = true; again;) {
    again = false;
    for (const auto& p : kPrefixes) {
      size_t n = std::char_traits<char>::length(p.prefix);
      if (tok.size() > n && tok.compare(0, n, p.prefix) == 0) {
        mods |= p.mod;
        tok.erase(0, n);
        again = true;
      }
    }
  }
  for (const NamedKey& k : kNamedKeys)
    if (tok == k.name) {
      key = k.key;
      if (IsKeypadDigit(key)) mods |= kModNumLock;
      return true;
    }
  int base = 0;
  if (tok.size() == 1 && KeyForChar(static_cast<uint8_t>(tok[0]), key, base)) {
    mods |= base;
    return true;
  }
  return false;
}

}  // namespace

HeadlessHost::HeadlessHost(std::string_view script) { AddScript(script); }

void HeadlessHost::AddScript(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    if (s[i] == '"' || s[i] == '\'') {
      char q = s[i];
      size_t j = s.find(q, i + 1);
      if (j == std::string_view::npos)
        throw std::invalid_argument("unterminated text in key script");
      for (char c : Utf8ToCp437(s.substr(i + 1, j - i - 1))) {
        Event e;
        e.at_us = last_at_us_;
        e.kind = Event::kChar;
        e.ch = static_cast<uint8_t>(c);
        events_.push_back(e);
      }
      i = j + 1;
      continue;
    }
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    std::string tok(s.substr(i, j - i));
    i = j;
    Event e;
    e.at_us = last_at_us_;
    if (tok[0] == '@' || tok[0] == '+') {
      // Digits only: from_chars takes no "+" and finds none in an empty token.
      int64_t ms = 0;
      const char* digits = tok.data() + 1;
      auto [end, error] = std::from_chars(digits, tok.data() + tok.size(), ms);
      if (error == std::errc::invalid_argument || end != tok.data() + tok.size() ||
          digits[0] == '-')
        throw std::invalid_argument("bad time in script: " + tok);
      const int64_t from_us = tok[0] == '@' ? 0 : last_at_us_;
      if (error == std::errc::result_out_of_range || ms > kLongestScriptMs - from_us / 1000)
        throw std::invalid_argument("time out of range in script: " + tok);
      last_at_us_ = from_us + ms * 1000;
    } else if (tok.rfind("snap:", 0) == 0) {
      e.kind = Event::kSnap;
      e.name = tok.substr(5);
      events_.push_back(e);
    } else if (ParseKey(tok, e.key, e.mods)) {
      events_.push_back(e);
    } else {
      throw std::invalid_argument("unknown key in script: " + tok);
    }
  }
}

void HeadlessHost::Start(Machine& m) {
  m.now_us = 0;
  next_ = 0;
  snapshots.clear();
  final_machine.reset();
  audio.clear();
  tones.clear();
  beeps = 0;
  exit_code = -1;
}

void HeadlessHost::Fire(Machine& m, const Event& e) {
  switch (e.kind) {
    case Event::kKey: KeyDown(m, e.key, e.mods, false); break;
    case Event::kChar: TypeChar(m, e.ch); break;
    case Event::kSnap: {
      Snapshot snap;
      snap.name = e.name;
      snap.at_ms = m.now_us / 1000;
      snap.machine = std::make_unique<Machine>(m);
      snapshots.push_back(std::move(snap));
      break;
    }
  }
}

void HeadlessHost::Advance(Machine& m, int64_t to_us) {
  if (to_us > m.now_us) m.now_us = to_us;
  RenderAudioTo(m.now_us);
}

void HeadlessHost::Wait(Machine& m, int64_t until_us, bool wake_on_input) {
  ++wait_calls;
  // A poll for input (KeyWaiting, port 60h) after the script's last event can
  // see nothing new; a program that polls in a loop would poll for ever. Once
  // the time a timed pause may take has passed, it ends as a wait for a key
  // does when the script has none left.
  const bool poll = until_us <= m.now_us;
  if (poll && wake_on_input && next_ == events_.size()) {
    int64_t last_event_us = events_.empty() ? 0 : events_.back().at_us;
    if (m.now_us > last_event_us + kPollsAfterScriptMs * 1000) throw ProgramExit{kScriptExhausted};
  }
  if (poll) until_us = m.now_us + kPollStepUs;
  while (next_ < events_.size() && events_[next_].at_us <= until_us) {
    const Event& e = events_[next_++];
    Advance(m, e.at_us);
    Fire(m, e);
    if (e.kind != Event::kSnap && wake_on_input && !m.keyboard.queue.empty()) return;
  }
  if (until_us == kForever) {
    if (m.keyboard.queue.empty()) throw ProgramExit{kScriptExhausted};
    return;
  }
  Advance(m, until_us);
}

void HeadlessHost::Finish(Machine& m, int code) noexcept {
  exit_code = code;
  final_machine = std::make_unique<Machine>(m);
}

bool HeadlessHost::AudioOpen(AudioSource source, void* user, int rate_hz) {
  audio_source_ = source;
  audio_user_ = user;
  audio_rate_hz = rate_hz;
  audio_start_us_ = M().now_us;
  audio_frames_done_ = 0;
  return true;
}

void HeadlessHost::AudioClose() { audio_source_ = nullptr; }

void HeadlessHost::RenderAudioTo(int64_t now_us) {
  if (!audio_source_ || !render_audio) return;
  int64_t target = (now_us - audio_start_us_) * audio_rate_hz / 1000000;
  int16_t chunk[kAudioChunk * 2];
  while (audio_frames_done_ < target) {
    int n = static_cast<int>(std::min<int64_t>(kAudioChunk, target - audio_frames_done_));
    audio_source_(audio_user_, chunk, n);
    audio.insert(audio.end(), chunk, chunk + 2 * n);
    audio_frames_done_ += n;
  }
}

void HeadlessHost::Tone(int frequency_hz, int duration_ms) {
  tones.push_back({M().now_us / 1000, frequency_hz, duration_ms});
}

const Snapshot* HeadlessHost::Find(std::string_view name) const {
  for (const Snapshot& s : snapshots)
    if (s.name == name) return &s;
  return nullptr;
}

std::string ScreenText(const Machine& m) {
  std::string out;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x)
      AppendUtf8(out, kCp437Glyph[m.cells[2 * (y * kColumns + x)]]);
    out += '\n';
  }
  return out;
}

std::string ScreenAttrs(const Machine& m) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      uint8_t a = m.cells[2 * (y * kColumns + x) + 1];
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  return out;
}

std::string RowBytes(const Machine& m, int row) {
  std::string out;
  for (int x = 0; x < kColumns; ++x)
    out += static_cast<char>(m.cells[2 * ((row - 1) * kColumns + x)]);
  return out;
}

}  // namespace dos
