#include "platform/web/web_protocol.h"

#include <zlib.h>

#include <algorithm>

namespace dos::web {

namespace {

void Put8(std::string& s, unsigned v) { s += static_cast<char>(v & 0xFF); }
void Put16(std::string& s, unsigned v) { Put8(s, v), Put8(s, v >> 8); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

std::string Deflate(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 6);
  out.resize(size);
  return out;
}

std::string ModeMessage(const Picture& p) {
  std::string s;
  Put8(s, kShowMode), Put8(s, p.text ? 1 : 0);
  Put16(s, static_cast<unsigned>(p.text ? kColumns : p.width));
  Put16(s, static_cast<unsigned>(p.text ? kRows : p.height));
  Put8(s, static_cast<unsigned>(p.aspect_w)), Put8(s, static_cast<unsigned>(p.aspect_h));
  return s;
}

// The palette entries from the first that differs from the page's to the
// last that does (all of them for a new page).
void PaletteMessage(const Picture& next, const Palette* page, std::vector<std::string>& out) {
  size_t first = 0, last = 255;
  if (page) {
    while (first < 256 && next.rgb[first] == (*page)[first]) ++first;
    if (first == 256) return;
    while (next.rgb[last] == (*page)[last]) --last;
  }
  std::string s;
  Put8(s, kShowPalette), Put8(s, static_cast<unsigned>(first));
  for (size_t i = first; i <= last; ++i)
    Put8(s, next.rgb[i] >> 16), Put8(s, next.rgb[i] >> 8), Put8(s, next.rgb[i]);
  out.push_back(std::move(s));
}

// The entries the text colours show that differ from the page's: a text
// mode's fade moves these alone.
void ColourMessage(const Picture& next, Palette& page, std::vector<std::string>& out) {
  std::string s;
  for (uint8_t entry : next.colour_entries) {
    if (next.rgb[entry] == page[entry]) continue;
    page[entry] = next.rgb[entry];
    if (s.empty()) Put8(s, kShowColours);
    Put8(s, entry), Put8(s, next.rgb[entry] >> 16), Put8(s, next.rgb[entry] >> 8);
    Put8(s, next.rgb[entry]);
  }
  if (!s.empty()) out.push_back(std::move(s));
}

bool SameCursor(const Picture& a, const Picture& b) {
  return a.cursor_visible == b.cursor_visible && a.cursor_x == b.cursor_x &&
         a.cursor_y == b.cursor_y && a.cursor_first == b.cursor_first &&
         a.cursor_last == b.cursor_last;
}

void CellsMessage(const Picture& next, const Picture* shown, std::vector<std::string>& out) {
  std::string runs;
  for (size_t i = 0; i < kCells;) {
    if (shown && next.cells[i] == shown->cells[i]) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    // A run goes on over up to four unchanged cells: a run's head costs as much.
    for (size_t gap = 0; end < kCells && gap <= 4; ++end) {
      gap = shown && next.cells[end] == shown->cells[end] ? gap + 1 : 0;
      if (gap > 4) break;
    }
    while (shown && next.cells[end - 1] == shown->cells[end - 1]) --end;
    Put16(runs, static_cast<unsigned>(i)), Put16(runs, static_cast<unsigned>(end - i));
    for (size_t c = i; c < end; ++c) {
      const PictureCell& cell = next.cells[c];
      Put8(runs, cell.ch), Put8(runs, cell.fg), Put8(runs, cell.bg), Put8(runs, cell.blink);
    }
    i = end;
  }
  if (runs.empty() && shown && SameCursor(next, *shown)) return;
  std::string s;
  Put8(s, kShowCells), Put8(s, next.cursor_visible ? 1 : 0);
  Put8(s, static_cast<unsigned>(next.cursor_x)), Put8(s, static_cast<unsigned>(next.cursor_y));
  Put8(s, static_cast<unsigned>(next.cursor_first));
  Put8(s, static_cast<unsigned>(next.cursor_last));
  out.push_back(s + Deflate(runs));
}

void RowsMessage(const Picture& next, const Picture* shown, std::vector<std::string>& out) {
  const size_t width = static_cast<size_t>(next.width);
  size_t first = 0, last = static_cast<size_t>(next.height);
  auto same_row = [&](size_t y) {
    return std::equal(next.pixels.begin() + static_cast<long>(y * width),
                      next.pixels.begin() + static_cast<long>((y + 1) * width),
                      shown->pixels.begin() + static_cast<long>(y * width));
  };
  if (shown) {
    while (first < last && same_row(first)) ++first;
    if (first == last) return;
    while (same_row(last - 1)) --last;
  }
  std::string s;
  Put8(s, kShowRows), Put16(s, static_cast<unsigned>(first)),
      Put16(s, static_cast<unsigned>(last - first));
  std::string raw(next.pixels.begin() + static_cast<long>(first * width),
                  next.pixels.begin() + static_cast<long>(last * width));
  out.push_back(s + Deflate(raw));
}

}  // namespace

void PictureEncoder::Encode(const Picture& next, std::vector<std::string>& out) {
  bool same_mode = known_ && next.text == shown_.text && next.width == shown_.width &&
                   next.height == shown_.height && next.aspect_w == shown_.aspect_w &&
                   next.aspect_h == shown_.aspect_h;
  if (!same_mode) out.push_back(ModeMessage(next));
  const Picture* shown = same_mode ? &shown_ : nullptr;
  if (known_ && next.text) {
    ColourMessage(next, page_rgb_, out);
  } else {
    PaletteMessage(next, known_ ? &page_rgb_ : nullptr, out);
    page_rgb_ = next.rgb;
  }
  if (next.text) {
    CellsMessage(next, shown, out);
  } else {
    RowsMessage(next, shown, out);
  }
  shown_ = next;
  known_ = true;
}

std::string AudioMessage(const int16_t* stereo, int frames, int rate_hz) {
  const size_t n = static_cast<size_t>(frames);
  bool mono = true;
  for (size_t i = 0; i < n && mono; ++i) mono = stereo[2 * i] == stereo[2 * i + 1];
  std::string s;
  Put8(s, kPlayAudio), Put8(s, mono ? 1 : 2), Put32(s, static_cast<uint32_t>(rate_hz));
  s.reserve(s.size() + n * (mono ? 2 : 4));
  for (size_t i = 0; i < n * 2; i += mono ? 2 : 1) Put16(s, static_cast<uint16_t>(stereo[i]));
  return s;
}

std::string FileMessage(std::string_view name, std::string_view bytes) {
  std::string s;
  Put8(s, kSendFile), Put8(s, static_cast<unsigned>(std::min<size_t>(name.size(), 255)));
  s.append(name.substr(0, 255));
  s.append(bytes);
  return s;
}

std::string EndMessage(std::string_view why) {
  std::string s;
  Put8(s, kSessionEnd);
  s.append(why);
  return s;
}

std::string SnappedMessage(std::string_view file_name) {
  std::string s;
  Put8(s, kSnapped);
  s.append(file_name);
  return s;
}

bool ReadPageMessage(std::string_view p, PageKey& out) {
  if (p.empty() || p.size() > kMaxPageMessage) return false;
  out = PageKey{};
  out.type = static_cast<FromPage>(static_cast<uint8_t>(p[0]));
  switch (out.type) {
    case kKeyDown: {
      if (p.size() < 3) return false;
      out.mods = static_cast<uint8_t>(p[1]) & (kModShift | kModAlt | kModCtrl | kModNumLock);
      size_t len = static_cast<uint8_t>(p[2]);
      if (3 + len > p.size()) return false;
      out.code = std::string(p.substr(3, len));
      out.typed = std::string(p.substr(3 + len));
      return true;
    }
    case kKeyUp: out.code = std::string(p.substr(1)); return true;
    case kSoundOn:
    case kBlur:
    case kSnap: return p.size() == 1;
    default: return false;
  }
}

bool Inflate(std::string_view data, std::string& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  out.clear();
  int rc = Z_OK;
  char buf[16384];
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

}  // namespace dos::web
