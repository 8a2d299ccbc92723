// The multi-field form: tables of one-line text fields, each bound to a
// string, with a picture of the characters it takes, neighbours to move to
// and a help message shown while it is active.
//
// A form is built in its table: Create_Tables, Create_Fields, Activate_Table,
// the settings, Add_Field, Add_Message and Bind_String_Field for each field;
// then Run_Form. Its empty cells show · (250), F10 ends it, and it starts in
// insert mode (underline cursor; overwrite mode has a full-block cursor).
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

constexpr int Max_Tables = 4;
constexpr int Max_Fields = 30;

// Form options, added together.
constexpr int Form_Leave_Empty = 1;    // an empty field may be left
constexpr int Form_Move_On_Full = 16;  // typing that fills the field moves to the next

using Enter_Field_Hook = void (*)(int field);
// Asked when F10 has left the active field, the answers written back: 0 lets
// the form end; a field's number keeps it open with a long beep, that field
// active and `message` shown in place of its help message until it is left.
using Finish_Check = int (*)(std::string& message);

void Create_Tables(int count);  // forgets every table; the first becomes active
void Create_Fields(int count);  // in the active table
void Activate_Table(int table);

void Set_Esc_Allowed(bool allowed);  // Esc ends the form; otherwise it beeps
void Set_Form_Options(int options);
void Set_Enter_Field_Hook(Enter_Field_Hook hook);  // runs each time a field becomes active
void Set_Finish_Check(Finish_Check check);
void Set_Form_Colours(int active_fg, int active_bg, int inactive_fg, int inactive_bg,
                      int message_fg, int message_bg);

// A field's place (its first cell) and the fields that Up, Down, Shift-Tab
// and Enter move to.
void Add_Field(int field, int up, int down, int left, int right, int x, int y);
void Add_Message(int field, int x, int y, const std::string& text);
// The field edits a copy of `answer`, written back each time the field is
// left. The picture has one character per cell: "*" takes any printable
// character, "#" a digit or one of "-", ".", "E", "e".
void Bind_String_Field(int field, std::string& answer, const std::string& picture);

// Shows every field and runs the form from field 1 until F10 (or Esc, where
// allowed) ends it; returns that key's code.
uint8_t Run_Form(int table);

}  // namespace toolkit
