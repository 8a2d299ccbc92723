// The bytes a host writes to an ANSI terminal (a terminal of this machine, or
// a BBS caller's terminal program over a socket or the door's standard
// output), and how far the terminal has got with them.
//
// Bytes are queued and written as the terminal takes them, on a descriptor
// that never blocks, so the program's clock never waits for a slow or
// stalled terminal. Writes that fill the kernel's buffer are not the only
// sign of a slow link (sshd or a BBS takes everything and sends it at the
// link's pace, and a pseudo-terminal's buffer holds tens of kilobytes), so
// the terminal is asked for its device attributes (CSI c), which every ANSI
// terminal answers once it has processed everything before it, and only a
// window of bytes may be on their way unconfirmed: what the link carries in
// about kQueueUs at the pace the answers show (measured from the confirmed
// bytes and the time their answers took), between kMinWindow and
// kMaxWindow. A frame larger than that goes out in pieces, each ended at a
// point of the frame where the terminal is between sequences and followed by
// the query, a new piece once the ones before it leave room; what of a frame
// is not handed over yet can be dropped (a key came, or the end), and the
// host is told where the terminal's copy of it stops.
//
// A new frame starts only when the last is handed over whole, nothing is
// left to write and the terminal has confirmed all but a few pieces (fewer
// than kFramesInFlight, and fewer bytes than the window); frames the program
// makes meanwhile are not drawn, so a fade on a slow link shows fewer steps
// at the same pace instead of a backlog. A terminal that never answered is
// paced by its writes alone, and an answer that has not come after
// kAnswerLostUs counts as lost, so that a terminal that drops one (or
// answers only the first) is not left without frames.
//
// Over telnet the bytes are encoded on their way into the queue (the
// encoder); what the protocol itself answers goes in as it is (WriteWire).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/host.h"

namespace dos {

// The byte budget of frames: they carry at most kFrameBytesPerSecond on
// average, so that a picture that changes whole at every retrace (the plasma
// in 24-bit colour or in sixel) shows fewer frames instead of flooding the
// terminal. After a frame of `bytes` the next waits as long as they take at
// that rate; a small frame (at most kSmallFrameBytes, and one that went out
// in one piece of at most `piece` bytes, so the link keeps up with it) waits
// one retrace at most, so that a scroller (the credits in sixel) reaches the
// terminal at every retrace.
constexpr int64_t kFrameBytesPerSecond = 1800000;
constexpr size_t kSmallFrameBytes = 48000;
int64_t FrameHoldUs(size_t bytes, size_t piece);

class PacedWriter {
 public:
  static constexpr int kFramesInFlight = 4;
  static constexpr int64_t kQueueUs = 30000;
  static constexpr size_t kMinWindow = 4096;
  static constexpr size_t kMaxWindow = 262144;
  // DropFrameRest: nothing was dropped.
  static constexpr size_t kWhole = static_cast<size_t>(-1);
  static constexpr int64_t kAnswerLostUs = 3000000;
  static constexpr char kQuery[] = "\x1b[c";

  // On `fd`, which the host has made non-blocking; a socket is written
  // without SIGPIPE.
  explicit PacedWriter(int fd);

  // What turns the host's bytes into the wire's (telnet); none: as they are.
  void SetEncoder(std::function<std::string(std::string_view)> encode) {
    encode_ = std::move(encode);
  }

  // Queues bytes and writes what the terminal takes at once.
  void Write(std::string_view bytes);
  // Queues bytes that are already as the wire wants them.
  void WriteWire(std::string_view wire);
  // Queues a frame (or the start-up queries) and the query that confirms it;
  // `now_us` on the caller's clock.
  void WriteConfirmed(std::string_view bytes, int64_t now_us) {
    WriteFrame(std::string(bytes), {}, now_us);
  }
  // Queues a frame that may go out in pieces: `cuts` are the offsets
  // (ascending, inside the frame) after which the terminal is between
  // sequences. Only when MayStartFrame.
  void WriteFrame(std::string bytes, std::vector<size_t> cuts, int64_t now_us);
  // Drops what of the last frame is not handed over yet; returns how many of
  // its bytes were (one of its cuts), or kWhole when nothing was dropped.
  size_t DropFrameRest();
  // Asks for the device attributes now, after what is handed over (between
  // pieces): the answer tells that everything the terminal sent before it
  // has come. It confirms nothing of the frames and measures no pace.
  void Ask(int64_t now_us);
  // The terminal answered a query at `now_us`: the oldest unconfirmed piece
  // reached it.
  void Confirmed(int64_t now_us);
  // How many bytes may be on their way unconfirmed.
  size_t Window() const { return window_; }
  // Whether the terminal answers the queries (frames are paced by them).
  void SetAnswering(bool on) { answering_ = on; }
  bool Answering() const { return answering_; }

  // Writes what the terminal takes now; true when the queue is empty.
  bool Flush();
  bool Pending() const { return sent_ < queue_.size(); }
  // Whether some of the last frame waits for room in the window.
  bool FrameHeld() const { return held_; }
  size_t PendingBytes() const { return queue_.size() - sent_; }
  // A write failed for good: the terminal (or the caller) is gone.
  bool Gone() const { return gone_; }
  int Fd() const { return fd_; }
  int Unconfirmed() const { return static_cast<int>(in_flight_.size()); }
  bool MayStartFrame() const;
  // When the oldest unconfirmed write counts as lost (kForever: none waits);
  // Expire forgets it then.
  int64_t LostAtUs() const;
  void Expire(int64_t now_us);

  // Writes the queue out, waiting at most `timeout_us` (kForever: as long as
  // it takes) and not past an end signal that comes meanwhile
  // (tty_control.h); true when everything went.
  bool Drain(int64_t timeout_us);
  // Forgets what is queued and not yet written (the terminal stalled: it
  // gets the end's own bytes instead, late_writer.h).
  void DropUnsent() {
    queue_.clear();
    sent_ = 0;
    DropFrameRest();
  }

  // Bytes handed to the terminal since the start.
  size_t written = 0;

 private:
  void Queue(std::string_view bytes);
  // Hands over what of the frame the window has room for.
  void Release(int64_t now_us);
  void Forget();

  int fd_;
  bool socket_;
  std::function<std::string(std::string_view)> encode_;
  std::string queue_;
  size_t sent_ = 0;
  bool gone_ = false;
  struct InFlight {
    size_t bytes;
    int64_t sent_us;
  };
  std::deque<InFlight> in_flight_;  // the writes not yet confirmed, oldest first
  size_t in_flight_bytes_ = 0;
  bool answering_ = true;
  // The frame being handed over, how much of it is, and its next cut.
  std::string rest_;
  std::vector<size_t> rest_cuts_;
  size_t rest_at_ = 0, next_cut_ = 0;
  bool held_ = false;
  // The link's pace as the answers show it (bytes a second; 0 before the
  // first measure), and when the last answer came.
  double rate_ = 0;
  int64_t last_answer_us_ = 0;
  size_t window_ = kMinWindow;
};

}  // namespace dos
