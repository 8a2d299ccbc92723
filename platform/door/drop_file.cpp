#include "platform/door/drop_file.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/dosfile.h"

namespace dos::door {

namespace {

constexpr size_t kLargestDropFile = 64 * 1024;

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

// A whole number, blanks around it allowed; false for anything else.
bool Number(const std::string& text, long& value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  value = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    if (value > 100000000) return false;
    value = value * 10 + (t[i] - '0');
  }
  if (t[0] == '-') value = -value;
  return true;
}

// The base name's format, and a DORINFOn.DEF's node.
bool FormatOf(std::string_view path, DropFile::Format& format, int& node) {
  size_t slash = path.find_last_of("/\\");
  std::string base(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (strcasecmp(base.c_str(), "DOOR32.SYS") == 0) {
    format = DropFile::Format::kDoor32;
    return true;
  }
  if (strcasecmp(base.c_str(), "DOOR.SYS") == 0) {
    format = DropFile::Format::kDoorSys;
    return true;
  }
  if (base.size() >= 12 && strncasecmp(base.c_str(), "DORINFO", 7) == 0 &&
      strcasecmp(base.c_str() + base.size() - 4, ".DEF") == 0) {
    std::string digits = base.substr(7, base.size() - 11);
    long n = 0;
    if (!Number(digits, n) || n < 0) return false;
    format = DropFile::Format::kDorinfo;
    node = static_cast<int>(n);
    return true;
  }
  return false;
}

class Parser {
 public:
  Parser(std::string_view text, std::string& error) : lines_(Lines(text)), error_(error) {}

  bool HasLines(size_t n, const char* format) {
    if (lines_.size() >= n) return true;
    error_ = std::string(format) + " has " + std::to_string(lines_.size()) + " lines, not " +
             std::to_string(n);
    return false;
  }
  const std::string& Line(size_t n) const { return lines_[n - 1]; }
  bool Int(size_t n, const char* what, long low, long& value) {
    if (Number(Line(n), value) && value >= low) return true;
    error_ = "line " + std::to_string(n) + " (" + what + ") is not a number: \"" + Line(n) + "\"";
    return false;
  }

 private:
  std::vector<std::string> lines_;
  std::string& error_;
};

bool ParseDoor32(Parser& p, DropFile& out, std::string& error) {
  long type = 0, handle = 0, minutes = 0, emulation = 0, node = 0;
  if (!p.HasLines(11, "DOOR32.SYS") || !p.Int(1, "communication type", 0, type) ||
      !p.Int(2, "handle", 0, handle) || !p.Int(9, "minutes left", 0, minutes) ||
      !p.Int(10, "emulation", 0, emulation) || !p.Int(11, "node", 0, node))
    return false;
  if (type == 1) {
    error = "DOOR32.SYS names a serial line (type 1); this door talks over telnet or locally";
    return false;
  }
  if (type > 2) {
    error = "line 1 (communication type) is " + std::to_string(type) + ", not 0, 1 or 2";
    return false;
  }
  out.local = type == 0;
  out.link = type == 2 ? DropFile::Link::kSocket : DropFile::Link::kStdio;
  out.socket = type == 2 ? static_cast<int>(handle) : -1;
  out.caller = Trim(p.Line(6));
  if (out.caller.empty()) out.caller = Trim(p.Line(7));
  out.minutes_left = static_cast<int>(minutes);
  out.ansi = emulation != 0;
  out.node = static_cast<int>(node);
  return true;
}

}  // namespace

int64_t TimeLeftUs(const DropFile& drop) {
  const int64_t seconds =
      drop.seconds_left > 0 ? drop.seconds_left : int64_t{drop.minutes_left} * 60;
  return seconds * 1000000;
}

namespace {

bool ParseDoorSys(Parser& p, DropFile& out) {
  long node = 0, minutes = 0;
  if (!p.HasLines(20, "DOOR.SYS") || !p.Int(4, "node", 0, node) ||
      !p.Int(19, "minutes left", 0, minutes))
    return false;
  out.local = strncasecmp(Trim(p.Line(1)).c_str(), "COM0", 4) == 0;
  out.link = DropFile::Link::kStdio;
  out.caller = Trim(p.Line(10));
  out.node = static_cast<int>(node);
  out.minutes_left = static_cast<int>(minutes);
  long seconds = 0;  // line 18: a BBS that keeps no seconds may leave it odd
  if (Number(p.Line(18), seconds) && seconds > 0 && seconds <= (minutes + 1) * 60)
    out.seconds_left = static_cast<int>(seconds);
  out.ansi = strcasecmp(Trim(p.Line(20)).c_str(), "NG") != 0;
  return true;
}

bool ParseDorinfo(Parser& p, DropFile& out) {
  long graphics = 0, minutes = 0;
  if (!p.HasLines(12, "DORINFO.DEF") || !p.Int(10, "graphics", 0, graphics) ||
      !p.Int(12, "minutes left", 0, minutes))
    return false;
  out.local = strncasecmp(Trim(p.Line(4)).c_str(), "COM0", 4) == 0;
  out.link = DropFile::Link::kStdio;
  out.caller = Trim(Trim(p.Line(7)) + " " + Trim(p.Line(8)));
  out.minutes_left = static_cast<int>(minutes);
  out.ansi = graphics != 0;
  return true;
}

}  // namespace

bool ParseDropFile(std::string_view name, std::string_view text, DropFile& out,
                   std::string& error) {
  out = DropFile{};
  int node = 0;
  if (!FormatOf(name, out.format, node)) {
    error = "\"" + std::string(name) + "\" is not DOOR32.SYS, DOOR.SYS or DORINFOn.DEF";
    return false;
  }
  Parser p(text, error);
  switch (out.format) {
    case DropFile::Format::kDoor32: return ParseDoor32(p, out, error);
    case DropFile::Format::kDoorSys: return ParseDoorSys(p, out);
    case DropFile::Format::kDorinfo: out.node = node; return ParseDorinfo(p, out);
  }
  return false;
}

bool ReadDropFile(std::string_view path, DropFile& out, std::string& error) {
  std::string host_path = HostPath(path);
  FILE* f = std::fopen(host_path.c_str(), "rb");
  if (!f) {
    error = "cannot open the drop file " + std::string(path);
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= kLargestDropFile)
    text.append(buf, n);
  std::fclose(f);
  if (text.size() > kLargestDropFile) {
    error = "the drop file " + std::string(path) + " is too large to be one";
    return false;
  }
  if (!ParseDropFile(host_path, text, out, error)) {
    error = std::string(path) + ": " + error;
    return false;
  }
  return true;
}

}  // namespace dos::door
