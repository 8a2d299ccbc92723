// A host presents the machine and feeds it keys and time: the terminal
// (platform/terminal), an SDL window (platform/sdl), the headless host of the
// tests and pictures (platform/headless), or a BBS caller's terminal
// (platform/door). Program code never sees a host; the services in console.h,
// vga.h, sound.h and dosfile.h hand it their turn whenever they wait or poll.
#pragma once

#include <time.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/machine.h"

namespace dos {

// Renders 16-bit signed stereo frames (left, right interleaved).
using AudioSource = void (*)(void* user, int16_t* stereo, int frames);

constexpr int64_t kForever = INT64_MAX;

// The bell, for a host that sounds it as a tone of its own.
constexpr int kBellHz = 800, kBellMs = 200;

// What became of a file handed to the user (Host::DeliverUserFile).
enum class Delivery : uint8_t {
  kDone,        // the user has it
  kNotStarted,  // the user's side never began to take it (a terminal without the transfer)
  kBroken,      // the transfer began and did not complete
};

class Host {
 public:
  virtual ~Host() = default;

  // Called once after the machine is reset, before the program runs.
  virtual void Start(Machine& m) { (void)m; }

  // Lets time pass until m.now_us >= until_us, or less when wake_on_input and a
  // key arrives first (it is pushed onto m.keys). Input is read into the machine
  // and the machine is presented when a frame is due. until_us <= m.now_us polls
  // without waiting; with wake_on_input such a poll is a look for input
  // (KeyWaiting, port 60h). May throw ProgramExit (Ctrl-Break, window closed,
  // end of input, and a poll for input after the input has ended).
  virtual void Wait(Machine& m, int64_t until_us, bool wake_on_input) = 0;

  // The program runs on without waiting (a long pass over a file): input and
  // signals are looked at without letting time pass, so that an end asked for
  // meanwhile (Ctrl-Break, a signal, the window closed) ends the program.
  // May throw ProgramExit.
  virtual void Poll(Machine& m) { Wait(m, m.now_us, false); }

  // Program end: show the final state once more and give the device back
  // (terminal modes, window). Must not throw.
  virtual void Finish(Machine& m, int exit_code) noexcept { (void)m, (void)exit_code; }

  // The time of day in microseconds after midnight, for seeding random
  // choices: the wall clock, unless the host keeps a virtual one.
  virtual int64_t TimeOfDayUs(const Machine& m);

  // A file the user names to take away: the name it is written under, and
  // handing it over once written (dosfile.h).
  virtual std::string UserFileName(std::string_view typed) { return std::string(typed); }
  virtual Delivery DeliverUserFile(std::string_view written) {
    (void)written;
    return Delivery::kDone;
  }

  // The console's bell.
  virtual void Beep() {}
  // The speaker starts a tone of frequency_hz that lasts duration_ms (the
  // caller lets the time pass). A host without tones rings its bell.
  virtual void Tone(int frequency_hz, int duration_ms) {
    (void)frequency_hz, (void)duration_ms;
    Beep();
  }

  // Sound out: the host pulls frames from the source at rate_hz until AudioClose.
  // Returns false when there is no sound device; the program then runs silent.
  virtual bool AudioOpen(AudioSource source, void* user, int rate_hz) {
    (void)source, (void)user, (void)rate_hz;
    return false;
  }
  virtual void AudioClose() {}

  // Plain-line hosts (standard output or input is not a terminal). When LineMode
  // is true, console text is also passed to WriteThrough as it is written
  // (code page 437 bytes, CR LF as written), and ReadLine takes whole lines from
  // ReadLineThrough, which returns false at end of input.
  virtual bool LineMode() const { return false; }
  virtual void WriteThrough(std::string_view cp437) { (void)cp437; }
  virtual bool ReadLineThrough(std::string& cp437_line) {
    (void)cp437_line;
    return false;
  }
};

// The system's monotonic clock in microseconds, for hosts on the wall clock.
int64_t MonotonicUs();

// A duration of `us` microseconds (0 or more) as the timespec that the
// hosts' sleeps (ppoll) take.
inline timespec ToTimespec(int64_t us) {
  return {static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
}

// The host of this run (set by the runtime).
Host& H();
void SetHost(Host* host);

}  // namespace dos
