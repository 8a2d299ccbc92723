// The text cursor: where it stands and how it looks.
#pragma once

#include <cstdint>

#include "platform/core/console.h"

namespace toolkit {

constexpr uint16_t Cursor_Hidden = dos::kCursorHidden;
constexpr uint16_t Cursor_Underline = dos::kCursorNormal;  // the normal cursor, scan lines 6-7
constexpr uint16_t Cursor_Half_Block = 0x0407;             // scan lines 4-7
constexpr uint16_t Cursor_Full_Block = 0x0007;             // scan lines 0-7

void Hide_Cursor();
void Show_Cursor();  // the normal underline cursor
void Set_Cursor_Shape(uint16_t shape);
uint16_t Cursor_Shape();

void Move_Cursor(int x, int y);
int Cursor_X();
int Cursor_Y();

}  // namespace toolkit
