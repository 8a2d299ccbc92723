// Drawing on the text screen: areas, boxes and texts written straight into the
// cells. None of these moves the cursor or changes the console's current
// attribute. Coordinates are 1-based, column first; cells off the screen are
// left out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/pc_colours.h"

namespace toolkit {

// The PC's colours (pc_colours.h) under the toolkit's own names.
constexpr int Black = dos::kBlack, Blue = dos::kBlue, Green = dos::kGreen, Cyan = dos::kCyan,
              Red = dos::kRed, Magenta = dos::kMagenta, Brown = dos::kBrown,
              Light_Grey = dos::kLightGrey, Dark_Grey = dos::kDarkGrey,
              Light_Blue = dos::kLightBlue, Light_Green = dos::kLightGreen,
              Light_Cyan = dos::kLightCyan, Light_Red = dos::kLightRed,
              Light_Magenta = dos::kLightMagenta, Yellow = dos::kYellow, White = dos::kWhite;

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
