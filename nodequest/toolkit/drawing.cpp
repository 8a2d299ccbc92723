#include "nodequest/toolkit/drawing.h"

#include "platform/core/console.h"
#include "platform/core/machine.h"

namespace toolkit {

namespace {

bool On_Screen(int x, int y) { return x >= 1 && x <= dos::kColumns && y >= 1 && y <= dos::kRows; }

uint8_t* Cell(int x, int y) { return dos::TextBuffer() + 2 * ((y - 1) * dos::kColumns + (x - 1)); }

struct Frame_Chars {
  uint8_t top_left, top_right, bottom_left, bottom_right, across, down;
};

// Styles 1 to 4, as code page 437 box characters.
constexpr Frame_Chars kFrames[] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // double
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},  // double sides, single across
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // single sides, double across
};

Frame_Chars Frame_Of(int style) {
  if (style >= 1 && style <= 4) return kFrames[style - 1];
  auto c = static_cast<uint8_t>(style == 0 ? ' ' : style);
  return {c, c, c, c, c, c};
}

}  // namespace

uint8_t Attr_Of(int fg, int bg) {
  return static_cast<uint8_t>(((bg & 7) << 4) | (fg & 15) | (fg > 15 ? 0x80 : 0));
}

void Put_Cell(int x, int y, uint8_t ch, uint8_t attr) {
  if (!On_Screen(x, y)) return;
  uint8_t* c = Cell(x, y);
  c[0] = ch;
  c[1] = attr;
}

uint8_t Cell_Char(int x, int y) { return On_Screen(x, y) ? Cell(x, y)[0] : ' '; }

uint8_t Cell_Attr(int x, int y) { return On_Screen(x, y) ? Cell(x, y)[1] : 0; }

std::vector<uint8_t> Save_Cells(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> cells;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      cells.push_back(Cell_Char(x, y));
      cells.push_back(Cell_Attr(x, y));
    }
  return cells;
}

void Restore_Cells(int x1, int y1, int x2, int y2, const std::vector<uint8_t>& cells) {
  size_t i = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2 && i + 1 < cells.size(); ++x, i += 2)
      Put_Cell(x, y, cells[i], cells[i + 1]);
}

void Fill_Area(int x1, int y1, int x2, int y2, int fg, int bg, uint8_t ch) {
  uint8_t attr = Attr_Of(fg, bg);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put_Cell(x, y, ch, attr);
}

void Clear_Area(int x1, int y1, int x2, int y2, int fg, int bg) {
  Fill_Area(x1, y1, x2, y2, fg, bg, ' ');
}

void Draw_Box(int x1, int y1, int x2, int y2, int fg, int bg, int frame_style) {
  uint8_t attr = Attr_Of(fg, bg);
  Frame_Chars f = Frame_Of(frame_style);
  Clear_Area(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
  for (int x = x1 + 1; x < x2; ++x) {
    Put_Cell(x, y1, f.across, attr);
    Put_Cell(x, y2, f.across, attr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Put_Cell(x1, y, f.down, attr);
    Put_Cell(x2, y, f.down, attr);
  }
  Put_Cell(x1, y1, f.top_left, attr);
  Put_Cell(x2, y1, f.top_right, attr);
  Put_Cell(x1, y2, f.bottom_left, attr);
  Put_Cell(x2, y2, f.bottom_right, attr);
}

void Put_Text(int x, int y, int fg, int bg, std::string_view text) {
  uint8_t attr = Attr_Of(fg, bg);
  text = text.substr(0, dos::kColumns);
  for (size_t i = 0; i < text.size(); ++i)
    Put_Cell(x + static_cast<int>(i), y, static_cast<uint8_t>(text[i]), attr);
}

void Put_Centred(int y, int fg, int bg, std::string_view text) {
  Put_Text(dos::kColumns / 2 - static_cast<int>(text.size() / 2), y, fg, bg, text);
}

}  // namespace toolkit
