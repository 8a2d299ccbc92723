// The messages between a reader's page and the magazine's session.
//
// The session process writes to the server, over its socket, messages framed
// as a 32-bit little-endian length and the payload; the server sends each
// payload to the page as one binary WebSocket message, unchanged. The page's
// messages come back the other way framed by one length byte. Every payload
// starts with its type byte; numbers are little-endian.
//
// To the page:
//   kShowMode u8 text, u16 width, u16 height, u8 aspect_w, u8 aspect_h
//             (text: 80 x 25 cells; otherwise pixels). What was shown is gone.
//   kShowPalette u8 first, then 3 bytes R, G, B (8-bit) for each entry from first
//   kShowColours  for each entry: u8 entry, then R, G, B (8-bit): the text
//             colours' entries that changed
//   kShowCells u8 cursor shown, u8 x, u8 y, u8 first line, u8 last line, then
//             zlib data: runs of u16 start cell, u16 count, and for each cell
//             u8 character, u8 fg entry, u8 bg entry, u8 blink
//   kShowRows u16 first row, u16 rows, then zlib data: the rows' DAC entries
//   kPlayAudio u8 channels (1 or 2), u32 rate, then 16-bit samples
//   kSendFile u8 name length, the name, the file's bytes (a download)
//   kSessionEnd UTF-8 text: why the session ended
//   kSnapped  the name of the picture file: what was sent so far shows that
//
// From the page:
//   kKeyDown  u8 modifiers (KeyMods), u8 code length, KeyboardEvent.code,
//             then the character the key types (UTF-8) or nothing
//   kKeyUp    KeyboardEvent.code
//   kSoundOn  the page plays sound from now on
//   kBlur     the page lost the keyboard (keys held are released)
//   kSnap     tests: the session writes a picture of the screen as it sends it
//             (only with a snapshot folder set)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/picture.h"

namespace dos::web {

enum ToPage : uint8_t {
  kShowMode = 1,
  kShowPalette,
  kShowCells,
  kShowRows,
  kPlayAudio,
  kSendFile,
  kSessionEnd,
  kSnapped,
  kShowColours
};
enum FromPage : uint8_t { kKeyDown = 1, kKeyUp, kSoundOn, kBlur, kSnap };

// The largest message a page may send.
constexpr size_t kMaxPageMessage = 64;

// What the page shows, and the messages that bring it to the next picture:
// the mode when it changed (then everything), the palette entries that
// changed, the cells or pixel rows that changed. Nothing when the page
// shows the picture already.
using Palette = std::array<uint32_t, 256>;

class PictureEncoder {
 public:
  void Encode(const Picture& next, std::vector<std::string>& out);
  // The page is new: the next Encode sends everything.
  void Reset() { known_ = false; }

 private:
  bool known_ = false;
  Picture shown_;
  Palette page_rgb_{};  // the DAC as the page has it
};

std::string AudioMessage(const int16_t* stereo, int frames, int rate_hz);
std::string FileMessage(std::string_view name, std::string_view bytes);
std::string EndMessage(std::string_view why);
std::string SnappedMessage(std::string_view file_name);

// A key message from the page, read; false for one that is not well formed.
struct PageKey {
  FromPage type = kKeyDown;
  int mods = 0;
  std::string code;   // KeyboardEvent.code
  std::string typed;  // the character, UTF-8
};
bool ReadPageMessage(std::string_view payload, PageKey& out);

// zlib's inflate, for tests; false when the data is damaged.
bool Inflate(std::string_view data, std::string& out);

}  // namespace dos::web
