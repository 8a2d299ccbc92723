// Terminal input to PC keys.
//
// A terminal sends bytes: plain characters (UTF-8), control bytes, and escape
// sequences for the keys without a character. The decoder says which PC key
// they stand for, with which modifiers, or which character was typed; the
// keyboard model (platform/core/keyboard.h) knows what the BIOS and port 60h
// make of that.
//
// Understood: VT/xterm CSI and SS3 forms with xterm modifiers ("ESC [1;5C"),
// the Linux console's "ESC [[A" function keys, rxvt's "ESC [2^" modifier
// forms, Alt as an Esc prefix, xterm modifyOtherKeys
// ("ESC [27;5;9~") and the kitty keyboard protocol ("ESC [99;5u", with event
// types: ":3" is a release). A lone LF is keypad Enter, as tmux sends it. The
// terminal's answers come out as events of their own so that the host can
// tell what the terminal offers and how far it has got: the kitty flags
// ("ESC [?1u"), the primary device attributes ("ESC [?62;..c"), a DEC mode's
// state ("ESC [?1036;2$y"), a palette slot ("ESC ]4;1;rgb:cdcd/0/0" and
// ST or BEL), the cursor style as DECRQSS reports it ("ESC P1$r2 q ESC \"),
// and what it says of drawing pixels: the size of a cell or of the text area
// in pixels ("ESC [6;16;8t", "ESC [4;400;640t"), how many sixel colour
// registers it has ("ESC [?1;0;256S") and its answer to the kitty graphics
// query ("ESC _Gi=31;OK ESC \").
//
// Typed characters are UTF-8, or with eight-bit input (a locale that is not
// UTF-8) single Latin-1 bytes.
//
// The decoder is a pure parser over a buffer: bytes are fed as they arrive, a
// sequence that is not complete yet stays in the buffer until more bytes come,
// and a lone Esc is told from the start of a sequence by the host passing
// `timeout_elapsed` once no byte has followed for a while (PartialTimeoutUs).
//
// What a terminal (or a hostile caller) can pile up is bounded: the buffer
// holds at most kDecoderBufferBytes not yet taken (bytes beyond are dropped,
// as a full keyboard buffer drops keys), a control sequence that runs on
// past kLongestSequence bytes is dropped with the rest of it (up to its final
// byte), and an unfinished one is looked at again only when more bytes have
// come or its time is up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/keyboard.h"

namespace dos {

struct KeyEvent {
  enum Kind : uint8_t {
    kDown,              // `key` went down with `mods`
    kUp,                // `key` went up (kitty event type 3)
    kChar,              // `ch` was typed: a code page 437 character
    kKittyReply,        // the terminal answered the kitty keyboard flags query
    kDeviceReply,       // the terminal answered the device attributes query
    kModeReply,         // DEC mode `number` is in state `value` (1 set, 2 reset, 0 unknown)
    kPaletteReply,      // palette slot `number` holds `rgb16`
    kCursorStyleReply,  // the cursor style (DECSCUSR) is `value`; -1 when not told
    // Pixels: `number` 6 (one cell) or 4 (the text area), `value` x `width`
    // its height and width.
    kPixelSizeReply,
    kRegistersReply,      // sixel colour registers: `value` of them (0: not said)
    kKittyGraphicsReply,  // `value` 1 when the terminal draws kitty images
  };
  Kind kind = kDown;
  Key key = Key::kNone;
  uint8_t mods = 0;  // KeyMods bits
  uint8_t ch = 0;
  bool from_sequence = false;  // came as an escape sequence (not a plain byte)
  int number = 0, value = 0;
  int width = 0;
  // kDeviceReply: the attributes list 4 (sixel graphics).
  bool sixel = false;
  uint16_t rgb16[3] = {0, 0, 0};
};

// Time after an Esc byte with nothing following before it counts as the Esc
// key. Long enough for the rest of a key's sequence to come when a network
// link (SSH) delivers it in two pieces tens of milliseconds apart, short
// enough that a lone Esc still acts at once.
constexpr int64_t kEscTimeoutUs = 100000;
// The same for a terminal's answer that has begun to arrive (it is never
// typed, and over a slow link its bytes may trickle in).
constexpr int64_t kReplyTimeoutUs = 1000000;
// A terminal sends Alt and a key as one write ("ESC x"), so the two bytes
// arrive together. An Esc that waited alone for longer than this before the
// next byte came was the Esc key, and that byte a key of its own, unless it
// begins a sequence ("[", "O"), which a slow link may deliver later.
constexpr int64_t kAltPrefixGapUs = 10000;

constexpr size_t kDecoderBufferBytes = 65536;
constexpr size_t kLongestSequence = 256;

class KeyDecoder {
 public:
  // Line input (standard input is a file or pipe): LF is Enter.
  void SetLineInput(bool on) { line_input_ = on; }
  // Bytes of 80h and up are Latin-1 characters, not UTF-8.
  void SetEightBitInput(bool on) { eight_bit_ = on; }
  // A BBS terminal's input: bytes of 80h and up are code page 437 characters,
  // and DEL (7Fh) is the Delete key when `del_is_delete` (else Backspace).
  void SetBbsInput(bool on, bool del_is_delete) {
    cp437_ = on;
    del_is_delete_ = on && del_is_delete;
  }

  // `pause_before_us`: how long the input was quiet before these bytes (the
  // host's clock), which tells an Esc key followed by a key from Alt-key.
  void Feed(std::string_view bytes, int64_t pause_before_us = 0);

  // Takes the next complete event out of the buffer; false when none is
  // complete. With timeout_elapsed a partial sequence is not waited for: its
  // Esc becomes the Esc key and the rest is read as typed characters.
  bool Next(KeyEvent& ev, bool timeout_elapsed = false);

  // Bytes wait for the rest of a sequence (the host then waits at most the
  // Esc timeout before calling Next with timeout_elapsed).
  bool Partial() const { return pos_ < buf_.size(); }
  // Bytes fed and not yet taken.
  size_t Buffered() const { return buf_.size() - pos_; }
  // All that waits is one Esc byte: the Esc key, or a sequence's start.
  bool LoneEsc() const { return Buffered() == 1 && buf_[pos_] == '\x1b'; }
  // How long the host waits for the rest of what is buffered.
  int64_t PartialTimeoutUs() const;

 private:
  enum class Step { kEvent, kSkip, kNeedMore };
  int Get();     // next byte or -1
  void Unget();  // gives the last byte back
  Step Decode(KeyEvent& ev, bool timeout_elapsed);
  Step DecodeEscape(KeyEvent& ev, bool timeout_elapsed);
  Step DecodeCsi(KeyEvent& ev, int extra_mods);
  Step DecodeSs3(KeyEvent& ev, int extra_mods);
  Step DecodeOsc(KeyEvent& ev);
  Step DecodeDcs(KeyEvent& ev);
  Step DecodeApc(KeyEvent& ev);
  Step ReadString(std::string& text, bool bel_ends);
  Step DecodeUtf8(int lead, KeyEvent& ev, bool timeout_elapsed);

  std::string buf_;
  size_t pos_ = 0;           // first byte not yet taken
  size_t stalled_at_ = 0;    // buf_'s size when the sequence at pos_ was found unfinished
  bool discarding_ = false;  // the rest of an over-long sequence is still coming
  size_t read_ = 0;          // read position while decoding one event
  bool line_input_ = false;
  bool eight_bit_ = false;
  bool cp437_ = false;
  bool del_is_delete_ = false;
  bool skip_lf_ = false;  // line input: an LF right after a CR belongs to it
  // Index of the first byte that came after a pause of kAltPrefixGapUs or
  // more; npos when none is buffered.
  size_t after_pause_ = std::string::npos;
};

// The events of the keys without a character, and of a character with
// modifiers. `mods` are KeyMods bits.
namespace keymap {
enum Nav : uint8_t { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel };
KeyEvent NavKey(Nav nav, int mods);
KeyEvent FunctionKey(int number, int mods);  // F1..F12
// A key with a character or control code (Unicode `code` as kitty or
// modifyOtherKeys report it, or a typed byte), with modifiers.
bool CharKey(char32_t code, int mods, KeyEvent& ev);
}  // namespace keymap

}  // namespace dos
