// What the terminal host and the BBS door share: the machine drawn on an
// ANSI terminal at the far end of a byte link (a terminal of this machine, or
// a caller's terminal program), with its keys read from the same link.
//
// The host asks the terminal its questions at the start and waits for the
// device attributes answer (which every ANSI terminal gives, after the
// others) or a time before it chooses its output path. Then frames go out
// on the retrace grid while the terminal keeps up with them, paced by its
// answers (paced_writer.h): only what changed, the palette slots that
// changed first. A large frame goes out in pieces as the terminal confirms
// them; when a key comes, what the terminal has not been given of it is
// dropped, so that the key's answer is not held up behind it, and the next
// frame draws what the terminal missed; it waits until the program has
// read the key (at most kKeyHoldUs), so that it shows what the key did. Frames keep to
// the byte budget (FrameHoldUs, paced_writer.h): after a frame the next waits
// until its hold has passed (and then shows the screen as it is by
// then), so that a screen that changes whole at every retrace (the plasma in
// 24-bit colour) shows fewer frames instead of flooding the terminal. Every wait of the program is
// a turn of the host's loop: end signals, the input (keys to the machine, answers to the pacing),
// the writes, the host's own limits, a frame when one is due, then a sleep until the time, input, a
// signal, room to write or the next thing due. A link that fails (a closed terminal, a caller who
// hung up) ends the program with the exit code of a hang-up.
//
// An Esc byte alone is the Esc key or the start of a key's sequence that the
// link split. A terminal that answers the queries is asked at once: its
// answer comes after everything it sent before it, so Esc followed by the
// answer is the Esc key, after one round trip instead of the Esc timeout.
//
// Each host adds what is its own: how it reads, the questions and the
// output path it chooses, the answers besides the device attributes, what
// its keys mean, its limits, and its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/host.h"
#include "platform/render/picture.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/output_path.h"
#include "platform/terminal/paced_writer.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/screen_view.h"

namespace dos {

class AnsiHost : public Host {
 public:
  // How long the end waits for its last bytes to go out after a normal end,
  // and after an end signal (when the terminal may be the reason).
  static constexpr int64_t kLastBytesUs = 5000000;
  static constexpr int64_t kLastBytesAfterSignalUs = 300000;
  // Plain colours, the cursor home and the screen cleared.
  static constexpr char kClearScreen[] = "\x1b[0m\x1b[H\x1b[2J";
  static constexpr int64_t kKeyHoldUs = 50000;

  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override;
  void Beep() override { writer_.Write("\a"); }

 protected:
  // Keys come from `in_fd`; `writer` (which outlives the host's use of it)
  // takes the host's bytes. `answers_wait_us`: how long the start waits for
  // the terminal's answers before it draws without them.
  AnsiHost(int in_fd, PacedWriter& writer, int64_t answers_wait_us)
      : in_fd_(in_fd), writer_(writer), answers_wait_us_(answers_wait_us) {}

  // The host's clock; on the wall clock unless the host keeps a virtual one.
  virtual int64_t Now(const Machine& m) const {
    (void)m;
    return MonotonicUs() - epoch_us_;
  }
  // A virtual clock jumps to what is due next when nothing comes (and, when
  // nothing is due, to LimitUs) instead of sleeping; it waits for real only
  // for the start-up answers and, when nothing is due, for keys.
  virtual bool VirtualClock() const { return false; }
  // The host's next limit (CheckLimits): a wait on the real clock ends there.
  virtual int64_t LimitUs() const { return kForever; }
  // Takes the signals that arrived: an end signal ends the program.
  virtual void TakeSignals();
  // Reads what has arrived on the link; false once it is gone.
  virtual bool Read(std::string& bytes) = 0;
  // Whether Read takes bytes now; while not (a link that holds back what the
  // far end sends), the waits do not wake for input.
  virtual bool Reading() const { return true; }
  // The terminal's answer to the device attributes query came (the pacing
  // has taken it in); the other answers go to HandleAnswer.
  virtual void DeviceAnswered(const KeyEvent& ev) { (void)ev; }
  virtual void HandleAnswer(const KeyEvent& ev) { (void)ev; }
  // A key (press, release or typed character) for the machine.
  virtual void HandleKey(Machine& m, const KeyEvent& ev, int64_t now) = 0;
  // The start-up answers are in or their time is up: UsePath.
  virtual void ChoosePath() = 0;
  // The host's own limits, looked at every turn; may end the program.
  virtual void CheckLimits(Machine& m, int64_t now) { (void)m, (void)now; }
  // Whether frames are drawn now (not on a terminal too small for them).
  virtual bool Drawable() const { return true; }
  // A frame went out.
  virtual void FrameWritten() {}
  // Appends the frame that brings the terminal up to the machine's screen
  // now (ComposeFrame, unless the host draws some screens otherwise).
  virtual void DrawFrame(Machine& m, int64_t now, std::string& out) {
    (void)now;
    ComposeFrame(m, out);
  }
  // The last frame was cut after `offset` of its bytes: the parts that drew
  // it correct what they believe the terminal shows and append what closes
  // the frame there.
  virtual void FrameCut(size_t offset, std::string& out) { renderer_.CutAt(offset, out); }
  // When a frame that the host held back (it drew nothing) is due at the
  // latest; kForever when none is held.
  virtual int64_t HeldFrameUs() const { return kForever; }

  // Sets the clock's start, queues `queries` (which the device attributes
  // query confirms) and starts waiting for the answers.
  void StartSession(const Machine& m, std::string_view queries);
  void UsePath(const OutputPath& path, const ViewStyle& style);
  // Appends what brings the terminal up to the machine's screen now.
  void ComposeFrame(Machine& m, std::string& out);
  // Reads what arrived into the decoder and takes the keys and answers (the
  // keys are dropped when `m` is null, at the end); false once the link is gone.
  bool ReadInput(int64_t now);
  void HandleInput(Machine* m, int64_t now);
  // Drops what the terminal has not been given of the last frame (a key
  // came, or the end).
  void DropFrameRest();

  int in_fd_;
  PacedWriter& writer_;
  int64_t answers_wait_us_;
  int64_t epoch_us_ = 0;
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
  ViewStyle style_;
  FrameSchedule frames_;
  // Where the frame being drawn may be cut (offsets into its bytes).
  std::vector<size_t> cuts_;
  // The start-up answers are awaited until the device attributes come or the
  // time is up; then the output path is chosen.
  bool path_chosen_ = false;
  int64_t answers_due_us_ = 0;
  // The last frame's picture and view (ComposeFrame), and what they were
  // composed from.
  Picture picture_;
  TermView view_;
  PictureSource composed_;
  // A terminal of fewer rows than the screen's shows a window onto them
  // (view_window.h): its first row, the whole view shown last, and the
  // window's rows as written.
  void SetViewRows(int rows);
  int view_rows_ = kRows;
  int window_top_ = 1;
  bool have_last_view_ = false;
  TermView last_view_, window_view_;

 private:
  void Present(Machine& m, int64_t now);
  int64_t FrameDue(int64_t now) const;
  int64_t NextWake(int64_t now, int64_t until_us) const;
  void Block(Machine& m, int64_t until_us);

  int64_t last_byte_us_ = 0;
  int64_t next_frame_us_ = 0;  // the byte budget's earliest next frame
  // After a key, frames wait until then while it is not read.
  int64_t key_hold_until_us_ = 0;
  bool key_unread_ = false;
  bool esc_asked_ = false;  // the terminal was asked about the Esc that waits
  int64_t last_input_check_us_ = -1;
  bool input_ready_ = false;
};

}  // namespace dos
