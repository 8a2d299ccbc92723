// Drawing on the text screen: areas, boxes and texts written straight into the
// cells. None of these moves the cursor or changes the console's current
// attribute. Coordinates are 1-based, column first; cells off the screen are
// left out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace toolkit {

constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
              Light_Grey = 7, Dark_Grey = 8, Light_Blue = 9, Light_Green = 10, Light_Cyan = 11,
              Light_Red = 12, Light_Magenta = 13, Yellow = 14, White = 15;

// · (250): the empty cells of an input field, in the form and the question.
constexpr char Field_Fill = '\xFA';

// The attribute byte of fg on bg (a foreground above 15 blinks).
uint8_t Attr_Of(int fg, int bg);

// One cell, and reading a cell back.
void Put_Cell(int x, int y, uint8_t ch, uint8_t attr);
uint8_t Cell_Char(int x, int y);
uint8_t Cell_Attr(int x, int y);

// The cells of a rectangle, character and attribute row by row, and putting
// them back (as far as the saved cells go).
std::vector<uint8_t> Save_Cells(int x1, int y1, int x2, int y2);
void Restore_Cells(int x1, int y1, int x2, int y2, const std::vector<uint8_t>& cells);

void Fill_Area(int x1, int y1, int x2, int y2, int fg, int bg, uint8_t ch);
void Clear_Area(int x1, int y1, int x2, int y2, int fg, int bg);

// A frame on the rectangle's edge, the inside cleared, all in fg on bg.
// Frame styles: 0 blanks, 1 single lines, 2 double lines, 3 double sides with
// single top and bottom, 4 single sides with double top and bottom; any other
// value draws the character of that code all along the frame.
void Draw_Box(int x1, int y1, int x2, int y2, int fg, int bg, int frame_style);

// The first 80 characters of the text from (x, y), cut at the row's end.
void Put_Text(int x, int y, int fg, int bg, std::string_view text);
// Put_Text from column 40 - (length div 2).
void Put_Centred(int y, int fg, int bg, std::string_view text);

}  // namespace toolkit
