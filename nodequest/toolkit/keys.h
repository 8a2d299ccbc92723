// Keys as one-byte codes, and the key hook.
//
// The console gives a key as its character, or as 0 followed by the scan code.
// The toolkit makes one byte of it: the character itself (up to 127), or for a
// key with only a scan code 128 plus the scan code (scan codes 15-25, 30-38,
// 44-50, 59-68, 71-73, 75, 77, 79-127) or the scan code plus 6 (128-140). Any
// other extended key is dropped and the next one awaited. The codes from 128
// on belong to those keys alone: a typed character above 127 (an accented
// letter, a box line) comes as Key_Foreign_Char, which no field takes.
#pragma once

#include <cstdint>

#include "platform/core/keyboard.h"
#include "platform/core/keys.h"

namespace toolkit {

// The code of a key with only a scan code below 128.
constexpr uint8_t Scan_Key(uint8_t scan) { return static_cast<uint8_t>(128 + scan); }
// Alt and a letter: the scan code is the letter key's make code.
constexpr uint8_t Alt_Key(dos::Key letter) { return Scan_Key(static_cast<uint8_t>(letter)); }

constexpr uint8_t Key_Backspace = dos::key::kBackspace, Key_Tab = dos::key::kTab;
constexpr uint8_t Key_Enter = dos::key::kEnter, Key_Esc = dos::key::kEsc, Key_Space = ' ';
constexpr uint8_t Key_Shift_Tab = Scan_Key(dos::key::kShiftTab);
constexpr uint8_t Key_Alt_E = Alt_Key(dos::Key::kE), Key_Alt_D = Alt_Key(dos::Key::kD);
constexpr uint8_t Key_F1 = Scan_Key(dos::key::kF1), Key_F2 = Scan_Key(dos::key::kF2);
constexpr uint8_t Key_F10 = Scan_Key(dos::key::kF10);
constexpr uint8_t Key_Home = Scan_Key(dos::key::kHome), Key_End = Scan_Key(dos::key::kEnd);
constexpr uint8_t Key_Up = Scan_Key(dos::key::kUp), Key_Down = Scan_Key(dos::key::kDown);
constexpr uint8_t Key_Left = Scan_Key(dos::key::kLeft), Key_Right = Scan_Key(dos::key::kRight);
constexpr uint8_t Key_PgUp = Scan_Key(dos::key::kPgUp), Key_PgDn = Scan_Key(dos::key::kPgDn);
constexpr uint8_t Key_Ins = Scan_Key(dos::key::kIns), Key_Del = Scan_Key(dos::key::kDel);
constexpr uint8_t Key_Ctrl_Left = Scan_Key(dos::key::kCtrlLeft);
constexpr uint8_t Key_Ctrl_Right = Scan_Key(dos::key::kCtrlRight);
// Every typed character from 128 to 255: its own byte would read as an
// extended key's code (é, 130, as Mouse_Left; Æ, 146, as Alt-E). No key gives 0.
constexpr uint8_t Key_Foreign_Char = 0;
// Codes a mouse gives: the pointer moved away from the centre, the buttons.
constexpr uint8_t Mouse_Up = 128, Mouse_Down = 129, Mouse_Left = 130, Mouse_Right = 131;
constexpr uint8_t Mouse_Right_Button = 132, Mouse_Left_Button = 133;

// The code of a key that has only a scan code; -1 for a key that is dropped.
int Key_Code_Of_Scan(uint8_t scan);

using Key_Hook = void (*)(uint8_t code);

// From now on Wait_Key hands every code to the hook before returning it,
// wherever the key is read (also inside screens that the hook opens).
// nullptr takes the hook away.
void Set_Key_Hook(Key_Hook hook);

// Waits for a key and returns its code, after the hook has seen it.
uint8_t Wait_Key();

// Waits in steps of 100 ms until the time is up or a key is pressed; that key
// is read and thrown away (the hook does not see it).
void Pause_Or_Key(int milliseconds);

}  // namespace toolkit
