// The session's messages to the page, read back as the page's script reads
// them, and the page's messages as the session reads them.
#include "platform/web/web_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace dos::web {
namespace {

unsigned U16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

struct CellRun {
  unsigned start, count;
  std::string cells;  // four bytes a cell
};

std::vector<CellRun> Runs(const std::string& message) {
  std::string raw;
  EXPECT_TRUE(Inflate(message.substr(6), raw));
  std::vector<CellRun> runs;
  for (size_t at = 0; at + 4 <= raw.size();) {
    CellRun r{U16(raw, at), U16(raw, at + 2), {}};
    r.cells = raw.substr(at + 4, 4 * r.count);
    at += 4 + 4 * r.count;
    runs.push_back(r);
  }
  return runs;
}

std::unique_ptr<Picture> TextPicture() {
  auto p = std::make_unique<Picture>();
  for (size_t i = 0; i < 256; ++i) p->rgb[i] = static_cast<uint32_t>(i * 0x010203);
  p->colour_entries = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (size_t i = 0; i < kCells; ++i)
    p->cells[i] = {static_cast<uint8_t>('A' + i % 26), 7, 1, false};
  return p;
}

TEST(WebProtocol, AFirstTextFrameIsEverything) {
  auto p = TextPicture();
  p->cells[5].blink = true;
  p->cursor_visible = true, p->cursor_x = 3, p->cursor_y = 24, p->cursor_first = 14,
  p->cursor_last = 15;
  PictureEncoder e;
  std::vector<std::string> out;
  e.Encode(*p, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], std::string("\x01\x01\x50\x00\x19\x00\x04\x03", 8)) << "80 x 25 text, 4:3";
  ASSERT_EQ(out[1].size(), 2u + 768u);
  EXPECT_EQ(out[1][1], 0);
  EXPECT_EQ(static_cast<uint8_t>(out[1][2 + 3 * 200 + 2]), (200 * 3) & 0xFF) << "blue of entry 200";
  EXPECT_EQ(out[2].substr(0, 6), std::string("\x03\x01\x03\x18\x0e\x0f", 6));
  std::vector<CellRun> runs = Runs(out[2]);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].start, 0u);
  ASSERT_EQ(runs[0].count, static_cast<unsigned>(kCells));
  EXPECT_EQ(runs[0].cells.substr(20, 4), std::string("F\x07\x01\x01", 4)) << "cell 5 blinks";
  out.clear();
  e.Encode(*p, out);
  EXPECT_TRUE(out.empty()) << "nothing changed";
}

TEST(WebProtocol, ChangesAloneFollow) {
  auto p = TextPicture();
  PictureEncoder e;
  std::vector<std::string> out;
  e.Encode(*p, out);
  // A fade step: the text colours' entries alone; an entry no text colour
  // shows waits.
  p->rgb[3] = 0x112233, p->rgb[0x3F] = 0x445566, p->rgb[200] = 0x778899;
  out.clear();
  e.Encode(*p, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], std::string("\x09\x03\x11\x22\x33\x3f\x44\x55\x66", 9));
  // Two cells far apart are two runs; three close together one.
  p->cells[10].ch = '1', p->cells[12].ch = '2', p->cells[1990].fg = 9;
  out.clear();
  e.Encode(*p, out);
  ASSERT_EQ(out.size(), 1u);
  std::vector<CellRun> runs = Runs(out[0]);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].start, 10u);
  EXPECT_EQ(runs[0].count, 3u);
  EXPECT_EQ(runs[0].cells[8], '2');
  EXPECT_EQ(runs[1].start, 1990u);
  EXPECT_EQ(runs[1].count, 1u);
  // The cursor moving alone is a cells message without runs.
  p->cursor_visible = true, p->cursor_x = 1;
  out.clear();
  e.Encode(*p, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][0], kShowCells);
  EXPECT_TRUE(Runs(out[0]).empty());
}

TEST(WebProtocol, GraphicsFramesAreRowsOfEntries) {
  auto p = std::make_unique<Picture>();
  p->text = false, p->width = 256, p->height = 256, p->aspect_w = p->aspect_h = 1;
  p->pixels.assign(256 * 256, 0);
  for (size_t i = 0; i < p->pixels.size(); ++i) p->pixels[i] = static_cast<uint8_t>(i / 256);
  PictureEncoder e;
  std::vector<std::string> out;
  e.Encode(*TextPicture(), out);
  out.clear();
  e.Encode(*p, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], std::string("\x01\x00\x00\x01\x00\x01\x01\x01", 8)) << "the square mode";
  // The entries that differ from the page's, from 1 (entry 0 is black in both) to 255.
  EXPECT_EQ(out[1].substr(0, 2), std::string("\x02\x01", 2));
  EXPECT_EQ(out[1].size(), 2u + 3u * 255u);
  EXPECT_EQ(out[2].substr(0, 5), std::string("\x04\x00\x00\x00\x01", 5));
  std::string rows;
  ASSERT_TRUE(Inflate(out[2].substr(5), rows));
  EXPECT_EQ(rows, std::string(p->pixels.begin(), p->pixels.end()));
  // A colour cycle moves the palette and sends no pixel.
  std::rotate(p->rgb.begin() + 64, p->rgb.begin() + 65, p->rgb.end());
  p->rgb[100] = 0xFFFFFF;
  out.clear();
  e.Encode(*p, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][0], kShowPalette);
  // Rows 100 and 102 changed: rows 100 to 102 go.
  p->pixels[100 * 256 + 5] = 9, p->pixels[102 * 256] = 9;
  out.clear();
  e.Encode(*p, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].substr(0, 5), std::string("\x04\x64\x00\x03\x00", 5));
  ASSERT_TRUE(Inflate(out[0].substr(5), rows));
  EXPECT_EQ(rows, std::string(p->pixels.begin() + 100 * 256, p->pixels.begin() + 103 * 256));
}

TEST(WebProtocol, AudioIsMonoWhenBothSidesAgree) {
  const int16_t same[] = {1, 1, -2, -2}, apart[] = {1, 2, 3, 4};
  EXPECT_EQ(AudioMessage(same, 2, 44100),
            std::string("\x05\x01\x44\xac\x00\x00\x01\x00\xfe\xff", 10));
  EXPECT_EQ(AudioMessage(apart, 2, 8000).size(), 6u + 8u);
  EXPECT_EQ(AudioMessage(apart, 2, 8000)[1], 2);
}

TEST(WebProtocol, PageMessagesAreCheckedBeforeUse) {
  PageKey key;
  ASSERT_TRUE(ReadPageMessage(std::string("\x01\x0f\x04KeyAa", 8), key));
  EXPECT_EQ(key.code, "KeyA");
  EXPECT_EQ(key.typed, "a");
  EXPECT_EQ(key.mods, 15);
  ASSERT_TRUE(ReadPageMessage(std::string("\x01\xff\x02Up", 5), key));
  EXPECT_EQ(key.mods, 15) << "unknown modifier bits are dropped";
  const std::string bad[] = {"",
                             std::string("\x01\x00\x09KeyA", 7),
                             std::string("\x01\x00", 2),
                             std::string("\x03x", 2),
                             std::string("\x09", 1),
                             std::string("\x02", 1) + std::string(kMaxPageMessage, 'A')};
  for (const std::string& m : bad) EXPECT_FALSE(ReadPageMessage(m, key)) << m.size();
  EXPECT_TRUE(ReadPageMessage(std::string("\x03", 1), key));
  EXPECT_EQ(key.type, kSoundOn);
}

TEST(WebProtocol, FilesCarryTheirName) {
  EXPECT_EQ(FileMessage("A.TXT", "hi\r\n"), std::string("\x06\x05"
                                                        "A.TXThi\r\n",
                                                        11));
}

}  // namespace
}  // namespace dos::web
