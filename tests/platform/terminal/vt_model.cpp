#include "tests/platform/terminal/vt_model.h"

#include <algorithm>
#include <cstdlib>

namespace vt {

namespace {

// The PC colour of each ANSI colour number.
constexpr uint32_t kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Arg(const std::vector<int>& p, size_t k, int dflt) {
  return k < p.size() && p[k] >= 0 ? p[k] : dflt;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void Model::Feed(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      i = Escape(s, i + 1);
    } else if (b == '\r') {
      col = 0, wrap_pending = false, ++i;
    } else if (b == '\n') {
      row = row + 1 < dos::kRows ? row + 1 : row, wrap_pending = false, ++i;
    } else if (b < 0x20 || b == 0x7F) {
      Fault("raw control byte " + std::to_string(b));
      ++i;
    } else {
      i = Print(s, i);
    }
  }
}

size_t Model::Print(const std::string& s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = 1;
  char32_t u = b;
  if (path_.glyphs == dos::GlyphEncoding::kUtf8 && b >= 0x80) {
    len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    u = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  } else if (b >= 0x80 && path_.glyphs == dos::GlyphEncoding::kAscii) {
    Fault("byte " + std::to_string(b) + " on the ASCII path");
  }
  if (wrap_pending) {
    col = 0, wrap_pending = false;
    if (row + 1 < dos::kRows) ++row;
  }
  grid[static_cast<size_t>(row * dos::kColumns + col)] = {u, fg_, bg_, bold_, blink_, reverse_};
  if (col + 1 < dos::kColumns)
    ++col;
  else
    wrap_pending = true;
  return i + static_cast<size_t>(len);
}

size_t Model::Osc(const std::string& s, size_t i) {
  // The Linux console's palette: P and seven hex digits, nothing after.
  if (i < s.size() && s[i] == 'P') {
    if (path_.colours != dos::ColourMode::kPalette16) Fault("console palette on another path");
    if (i + 8 > s.size()) return s.size();
    int v[7];
    for (int k = 0; k < 7; ++k) v[k] = Hex(s[i + 1 + static_cast<size_t>(k)]);
    if (std::count(v, v + 7, -1) > 0) Fault("ESC ] P with a digit that is not hex");
    palette[static_cast<size_t>(v[0] & 15)] = static_cast<uint32_t>(
        (v[1] << 20) | (v[2] << 16) | (v[3] << 12) | (v[4] << 8) | (v[5] << 4) | v[6]);
    return i + 8;
  }
  size_t end = s.find("\x1b\\", i);
  if (end == std::string::npos) {
    Fault("unterminated OSC");
    return s.size();
  }
  std::string body = s.substr(i, end - i);
  if (path_.colours != dos::ColourMode::kPalette256 || body.rfind("4;", 0) != 0) {
    Fault("OSC " + body.substr(0, 8));
    return end + 2;
  }
  // 4;slot;rgb:RR/GG/BB;slot;rgb:...
  size_t at = 2;
  while (at < body.size()) {
    size_t semi = body.find(';', at);
    int slot = std::atoi(body.substr(at, semi - at).c_str());
    size_t colour_end = body.find(';', semi + 1);
    std::string colour = body.substr(
        semi + 1, colour_end == std::string::npos ? std::string::npos : colour_end - semi - 1);
    if (colour.size() != 12 || colour.rfind("rgb:", 0) != 0) Fault("colour " + colour);
    auto comp = [&](size_t k) {
      return static_cast<uint32_t>(Hex(colour[4 + 3 * k]) * 16 + Hex(colour[5 + 3 * k]));
    };
    palette[static_cast<size_t>(slot & 255)] = (comp(0) << 16) | (comp(1) << 8) | comp(2);
    if (colour_end == std::string::npos) break;
    at = colour_end + 1;
  }
  return end + 2;
}

size_t Model::Escape(const std::string& s, size_t i) {
  if (i < s.size() && s[i] == ']') return Osc(s, i + 1);
  if (i >= s.size() || s[i] != '[') {
    Fault("escape other than CSI or OSC");
    return i;
  }
  ++i;
  char priv = 0;
  if (i < s.size() && (s[i] == '?' || s[i] == '>' || s[i] == '<')) priv = s[i++];
  std::vector<int> p;
  std::string inter;
  int cur = -1;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      cur = (cur < 0 ? 0 : cur * 10) + (c - '0');
    } else if (c == ';') {
      p.push_back(cur), cur = -1;
    } else if (c >= 0x20 && c <= 0x2F) {
      inter += c;
    } else {
      if (cur >= 0 || !p.empty()) p.push_back(cur);
      Csi(priv, p, inter, c);
      return i + 1;
    }
  }
  Fault("unterminated CSI");
  return i;
}

void Model::Csi(char priv, const std::vector<int>& p, const std::string& inter, char f) {
  using dos::CursorControl;
  if (priv == '?') {
    int mode = Arg(p, 0, 0);
    if (mode == 25 && (f == 'h' || f == 'l')) {
      if (path_.cursor == CursorControl::kNone) Fault("?25 on a terminal without it");
      cursor_visible = f == 'h';
    } else if (mode == 2026 && (f == 'h' || f == 'l')) {
      if (!path_.synchronized_updates) Fault("?2026 on a terminal without it");
    } else if (f == 'c') {
      if (path_.cursor != CursorControl::kLinux) Fault("console cursor shape elsewhere");
      cursor_shape = mode == 2 ? "underline" : mode == 4 ? "half" : mode == 6 ? "block" : "?";
    } else {
      Fault("private mode " + std::to_string(mode));
    }
    return;
  }
  if (priv) {
    Fault(std::string("CSI ") + priv);
    return;
  }
  if (inter == " " && f == 'q') {
    if (path_.cursor != CursorControl::kXterm) Fault("DECSCUSR on a terminal without it");
    int n = Arg(p, 0, 0);
    cursor_shape = n == 1 || n == 2 ? "block" : n == 3 || n == 4 ? "underline" : "?";
    return;
  }
  switch (f) {
    case 'H': row = Arg(p, 0, 1) - 1, col = Arg(p, 1, 1) - 1, wrap_pending = false; return;
    case 'C': col = std::min(dos::kColumns - 1, col + Arg(p, 0, 1)), wrap_pending = false; return;
    case 'm': Sgr(p); return;
    default: Fault(std::string("CSI ") + f);
  }
}

void Model::Sgr(const std::vector<int>& p) {
  using dos::ColourMode;
  const ColourMode m = path_.colours;
  const bool indexed = m == ColourMode::k256 || m == ColourMode::kPalette256;
  const bool eight = m == ColourMode::k16 || m == ColourMode::kPalette16;
  std::vector<int> q = p.empty() ? std::vector<int>{0} : p;
  for (size_t k = 0; k < q.size(); ++k) {
    int v = Arg(q, k, 0);
    if (v == 0) {
      fg_ = bg_ = kDefault, bold_ = blink_ = reverse_ = false;
    } else if (v == 1) {
      bold_ = true;
    } else if (v == 5) {
      blink_ = true;
    } else if (v == 7) {
      reverse_ = true;
      if (m != ColourMode::kMono) Fault("reverse video on a colour path");
    } else if ((v == 38 || v == 48) && Arg(q, k + 1, 0) == 2) {
      if (m != ColourMode::kTrueColour) Fault("24-bit colour on another path");
      uint32_t rgb = static_cast<uint32_t>((Arg(q, k + 2, 0) << 16) | (Arg(q, k + 3, 0) << 8) |
                                           Arg(q, k + 4, 0));
      (v == 38 ? fg_ : bg_) = rgb;
      k += 4;
    } else if ((v == 38 || v == 48) && Arg(q, k + 1, 0) == 5) {
      if (!indexed) Fault("256 colours on another path");
      (v == 38 ? fg_ : bg_) = static_cast<uint32_t>(Arg(q, k + 2, 0));
      k += 2;
    } else if (v >= 30 && v <= 37) {
      if (!eight) Fault("ANSI colour on another path");
      fg_ = static_cast<uint32_t>(v - 30);
    } else if (v >= 40 && v <= 47) {
      if (!eight) Fault("ANSI colour on another path");
      bg_ = static_cast<uint32_t>(v - 40);
    } else {
      Fault("SGR " + std::to_string(v));
    }
  }
}

Model::Codes Model::CodesAt(int i) const {
  using dos::ColourMode;
  const Cell& c = grid[static_cast<size_t>(i)];
  Codes out{c.glyph, c.fg, c.bg, c.blink};
  switch (path_.colours) {
    case ColourMode::k16:
    case ColourMode::kPalette16:
      out.fg = c.fg == kDefault ? kDefault : kPcOfAnsi[c.fg & 7] + (c.bold ? 8 : 0);
      out.bg = c.bg == kDefault ? kDefault : kPcOfAnsi[c.bg & 7];
      break;
    case ColourMode::kMono:
      out.fg = c.bold ? dos::kMonoBold : dos::kMonoNormal;
      out.bg = c.reverse ? dos::kMonoReverse : dos::kMonoPlain;
      break;
    default: break;
  }
  return out;
}

}  // namespace vt
