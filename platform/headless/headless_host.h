// The headless host: a virtual clock and scripted keys, for tests and scripts.
//
// Time passes only when the program waits: Delay(5000) returns at once with the
// clock 5000 ms later, a retrace wait jumps to the next retrace. Keys come from
// a script with virtual times:
//
//   @1000      the following events happen at 1000 ms (absolute)
//   +250       ... 250 ms after the previous event time
//   Enter Esc Backspace Tab Space Up Down Left Right Home End PgUp PgDn Ins Del
//   F1..F12 Pause Pad0..Pad9 Pad. Pad+ Pad- Pad* Pad/ PadEnter   named keys
//              (the keypad's digit keys with Num Lock on)
//   Shift-K Ctrl-K Alt-K   a named key or a one-character key with modifiers,
//              combined as in Ctrl-Alt-Del; Alt-D, Ctrl-Left, Shift-F3 ...
//   ShiftTab CtrlLeft CtrlRight   the same as Shift-Tab, Ctrl-Left, Ctrl-Right
//   Ctrl-Break Ctrl-C   the program ends with exit code 255
//   "text"     each character of the text as typed (UTF-8, mapped to code page 437)
//   'c'        one character
//   snap:NAME  a snapshot of the machine, as it is when the clock passes this time
//
// A key goes down when the clock reaches its time, also while the program
// is in a Delay (as keys typed during a pause under DOS), and is taken to be
// released a moment later (keyboard.h). When the program waits for a key and
// the script has none left, it ends with exit code kScriptExhausted; so it
// does when it polls for input (KeyWaiting, port 60h) more than
// kPollsAfterScriptMs after the script's last event, for a loop that polls
// for a key would otherwise never end. (A timed pause that looks for a key
// ends by itself within that time.)
//
// Audio opened on this host is rendered on the virtual clock into `audio`.
// The time of day that random choices are seeded from is virtual too: it
// starts at time_of_day_start_us and moves with the clock, so that a run with
// the same script and start repeats every choice.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/host.h"

namespace dos {

constexpr int kScriptExhausted = 254;
// The latest time a script may name (about 31 years); a later one, or a time
// that is not a whole number of milliseconds, is an invalid_argument.
constexpr int64_t kLongestScriptMs = int64_t{1000000} * 1000000;
constexpr int64_t kPollsAfterScriptMs = 10000;

struct Snapshot {
  std::string name;
  int64_t at_ms = 0;
  std::unique_ptr<Machine> machine;
};

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(std::string_view script = {});

  // Appends events to the script.
  void AddScript(std::string_view script);

  void Start(Machine& m) override;
  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override;
  // Time passes and keys come only when the program waits, so that runs
  // repeat: a poll from a running program sees nothing new.
  void Poll(Machine& m) override { (void)m; }
  void Finish(Machine& m, int exit_code) noexcept override;
  void Beep() override { ++beeps; }
  void Tone(int frequency_hz, int duration_ms) override;
  bool AudioOpen(AudioSource source, void* user, int rate_hz) override;
  // The virtual time of day: time_of_day_start_us, moved on by the clock.
  int64_t TimeOfDayUs(const Machine& m) override { return time_of_day_start_us + m.now_us; }
  void AudioClose() override;

  // What a test reads afterwards.
  std::vector<Snapshot> snapshots;
  std::unique_ptr<Machine> final_machine;  // the machine at Finish
  int exit_code = -1;
  int beeps = 0;  // bells rung
  struct ToneHeard {
    int64_t at_ms;
    int frequency_hz, duration_ms;
    bool operator==(const ToneHeard&) const = default;
  };
  std::vector<ToneHeard> tones;  // the speaker's tones, in order
  std::vector<int16_t> audio;    // stereo frames rendered so far
  int audio_rate_hz = 0;
  int64_t wait_calls = 0;            // how often the program handed over its turn
  bool render_audio = true;          // render opened audio on the virtual clock
  int64_t time_of_day_start_us = 0;  // the virtual time of day at the start (DOSHOST_SEED)

  const Snapshot* Find(std::string_view name) const;

 private:
  struct Event {
    int64_t at_us = 0;
    enum Kind { kKey, kChar, kSnap } kind = kKey;
    Key key = Key::kNone;
    int mods = 0;
    uint8_t ch = 0;
    std::string name;
  };
  void RenderAudioTo(int64_t now_us);
  void Fire(Machine& m, const Event& e);
  void Advance(Machine& m, int64_t to_us);

  std::vector<Event> events_;
  size_t next_ = 0;
  int64_t last_at_us_ = 0;
  AudioSource audio_source_ = nullptr;
  void* audio_user_ = nullptr;
  int64_t audio_frames_done_ = 0;
  int64_t audio_start_us_ = 0;
};

// Text dumps of the screen: 25 lines of 80 glyphs (UTF-8), and 25 lines of 80
// attributes as two hex digits each.
std::string ScreenText(const Machine& m);
std::string ScreenAttrs(const Machine& m);
// One row's glyphs as code page 437 bytes (row 1..25), for exact comparisons.
std::string RowBytes(const Machine& m, int row);

}  // namespace dos
