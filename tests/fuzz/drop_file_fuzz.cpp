// The door's drop-file parser on any text, under each of the names that
// tell its format: a file it takes has sound values (no negative node or
// minutes, a socket only from DOOR32.SYS, the caller's name trimmed), one it
// refuses says why, and lines ended by LF or by CR LF read the same.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/door/drop_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using dos::door::DropFile;
using fuzzing::Check;

bool Same(const DropFile& a, const DropFile& b) {
  return a.format == b.format && a.link == b.link && a.socket == b.socket && a.local == b.local &&
         a.caller == b.caller && a.node == b.node && a.minutes_left == b.minutes_left &&
         a.ansi == b.ansi;
}

bool Trimmed(const std::string& s) {
  return s.empty() || (!std::isspace(static_cast<unsigned char>(s.front())) &&
                       !std::isspace(static_cast<unsigned char>(s.back())));
}

}  // namespace

// The first byte picks the file's name, the rest is its text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* const kNames[] = {"DOOR32.SYS", "door.sys", "DORINFO1.DEF", "dorinfo12.def",
                                "DORINFO.DEF"};
  const char* name = kNames[data[0] % 5];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  DropFile drop;
  std::string error;
  bool taken = dos::door::ParseDropFile(name, text, drop, error);
  if (taken) {
    Check(drop.node >= 0 && drop.minutes_left >= 0, "no negative node or minutes");
    Check(drop.link != DropFile::Link::kSocket ||
              (drop.socket >= 0 && drop.format == DropFile::Format::kDoor32),
          "a socket only from DOOR32.SYS");
    Check(Trimmed(drop.caller), "the caller's name trimmed");
    if (drop.format == DropFile::Format::kDorinfo && name[7] != '.')
      Check(drop.node == (name[8] == '2' ? 12 : 1), "DORINFOn.DEF gives node n");
  } else {
    Check(!error.empty(), "a refusal says why");
  }
  if (text.find('\r') == std::string_view::npos) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    DropFile again;
    std::string again_error;
    bool taken_again = dos::door::ParseDropFile(name, crlf, again, again_error);
    Check(taken_again == taken && (!taken || Same(drop, again)), "LF and CR LF read the same");
  }
  return 0;
}
