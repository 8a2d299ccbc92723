// Running a form: the active field, its editing keys, the moves between
// fields and the checks on leaving one.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "nodequest/toolkit/beeps.h"
#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/form.h"
#include "nodequest/toolkit/form_tables.h"
#include "nodequest/toolkit/keys.h"
#include "platform/core/machine.h"

namespace toolkit {

namespace {

constexpr char kEraseQuestion[] = "Erase all entries!  Are you sure? (Y/N)";
constexpr int kEraseRow = 24;

// The state of the form being run.
struct Form_Run {
  Form_Table* table;
  int current;                         // the active field
  int at;                              // the cursor's cell in it, 0-based
  bool insert;                         // insert mode, else overwrite
  bool first_key;                      // no key yet since the field became active
  int message_end;                     // the last column of the message shown
  std::vector<uint8_t> under_message;  // the cells the message covers
};

int Length_Of(const Form_Field& f) { return std::max(1, static_cast<int>(f.picture.size())); }

int After_Text(const Form_Field& f) {
  return std::min(static_cast<int>(f.text.size()), Length_Of(f) - 1);
}

bool Picture_Takes(const Form_Field& f, int at, uint8_t code) {
  if (code < 32 || code > 126) return false;
  char p = f.picture[static_cast<size_t>(std::min(at, Length_Of(f) - 1))];
  if (p != '#') return true;
  return (code >= '0' && code <= '9') || code == '-' || code == '.' || code == 'E' || code == 'e';
}

void Draw_Field(const Form_Table& t, const Form_Field& f, bool active) {
  std::string shown = f.text;
  shown.resize(static_cast<size_t>(Length_Of(f)), Field_Fill);
  if (active)
    Put_Text(f.x, f.y, t.active_fg, t.active_bg, shown);
  else
    Put_Text(f.x, f.y, t.inactive_fg, t.inactive_bg, shown);
}

// The active field's message (its help, or what the finish check found
// wrong) at the field's message place.
void Show_Message(Form_Run& r, const std::string& text) {
  const Form_Field& f = r.table->field[r.current];
  r.message_end = f.message_x + static_cast<int>(text.size()) - 1;
  r.under_message = Save_Cells(f.message_x, f.message_y, r.message_end, f.message_y);
  Put_Text(f.message_x, f.message_y, r.table->message_fg, r.table->message_bg, text);
}

void Take_Message_Away(Form_Run& r) {
  const Form_Field& f = r.table->field[r.current];
  Restore_Cells(f.message_x, f.message_y, r.message_end, f.message_y, r.under_message);
  r.under_message.clear();
}

void Enter_Field(Form_Run& r, int field, const std::string* message = nullptr) {
  r.current = field;
  Form_Field& f = r.table->field[field];
  Draw_Field(*r.table, f, true);
  r.at = After_Text(f);
  r.first_key = true;
  if (r.table->enter_hook) r.table->enter_hook(field);
  Show_Message(r, message ? *message : f.message);
}

void Deactivate_Field(Form_Run& r) {
  Form_Field& f = r.table->field[r.current];
  Draw_Field(*r.table, f, false);
  Take_Message_Away(r);
}

// Leaving the active field: refused with a beep while it is empty.
bool Leave_Field(Form_Run& r) {
  Form_Field& f = r.table->field[r.current];
  if (f.text.empty() && !(r.table->options & Form_Leave_Empty)) {
    Long_Beep();
    return false;
  }
  if (f.answer) *f.answer = f.text;
  Deactivate_Field(r);
  return true;
}

void Move_To(Form_Run& r, int target) {
  if (target < 1 || target > r.table->field_count) return;
  if (Leave_Field(r)) Enter_Field(r, target);
}

// A character the picture takes, typed at the cursor.
void Type_Character(Form_Run& r, uint8_t code) {
  Form_Field& f = r.table->field[r.current];
  int length = Length_Of(f);
  auto size = static_cast<int>(f.text.size());
  if (r.insert) {
    if (size < length) {
      f.text.insert(static_cast<size_t>(r.at), 1, static_cast<char>(code));
    } else if (length == 1) {
      f.text.assign(1, static_cast<char>(code));
    } else {
      Short_Beep();
      return;
    }
  } else if (r.at < size) {
    f.text[static_cast<size_t>(r.at)] = static_cast<char>(code);
  } else {
    f.text.push_back(static_cast<char>(code));
  }
  r.at = std::min(r.at + 1, length - 1);
}

void Erase_All(Form_Run& r) {
  Short_Beep();
  // The question stands alone on its row, so that no other text runs into it.
  std::vector<uint8_t> row = Save_Cells(1, kEraseRow, dos::kColumns, kEraseRow);
  Clear_Area(1, kEraseRow, dos::kColumns, kEraseRow, r.table->message_fg, r.table->message_bg);
  Put_Centred(kEraseRow, r.table->message_fg, r.table->message_bg, kEraseQuestion);
  uint8_t answer = Wait_Key();
  Restore_Cells(1, kEraseRow, dos::kColumns, kEraseRow, row);
  if (answer != 'Y' && answer != 'y') return;
  for (int i = 1; i <= r.table->field_count; ++i) {
    Form_Field& f = r.table->field[i];
    f.text.clear();
    if (f.answer) f.answer->clear();
  }
  Deactivate_Field(r);
  for (int i = 1; i <= r.table->field_count; ++i) Draw_Field(*r.table, r.table->field[i], false);
  Enter_Field(r, 1);
}

// The finish check's verdict: 0, or the field to go back to.
int Finish_Fault(const Form_Run& r, std::string& message) {
  if (!r.table->finish_check) return 0;
  int field = r.table->finish_check(message);
  return field >= 1 && field <= r.table->field_count ? field : 0;
}

void Place_Cursor(const Form_Run& r) {
  const Form_Field& f = r.table->field[r.current];
  Move_Cursor(f.x + r.at, f.y);
  Set_Cursor_Shape(r.insert ? Cursor_Underline : Cursor_Full_Block);
}

}  // namespace

uint8_t Run_Form(int table) {
  if (table < 1 || table > Table_Count || Tables[table].field_count < 1) return Key_F10;
  Form_Run r{&Tables[table], 1, 0, true, true, 0, {}};
  Form_Table& t = *r.table;
  for (int i = 1; i <= t.field_count; ++i) {
    Form_Field& f = t.field[i];
    f.text = f.answer ? f.answer->substr(0, static_cast<size_t>(Length_Of(f))) : std::string();
    Draw_Field(t, f, false);
  }
  Enter_Field(r, 1);
  for (;;) {
    Place_Cursor(r);
    uint8_t code = Wait_Key();
    Form_Field& f = t.field[r.current];
    bool first_key = r.first_key;
    r.first_key = false;
    switch (code) {
      case Key_Enter:
      case Key_Tab:
      case Key_Ctrl_Right:
      case Mouse_Left_Button:
      case Mouse_Right: Move_To(r, f.right); continue;
      case Key_Shift_Tab:
      case Key_Ctrl_Left:
      case Mouse_Left: Move_To(r, f.left); continue;
      case Key_Up:
      case Mouse_Up: Move_To(r, f.up); continue;
      case Key_Down:
      case Mouse_Down: Move_To(r, f.down); continue;
      case Key_F10: {
        if (!Leave_Field(r)) continue;
        std::string message;
        int fault = Finish_Fault(r, message);
        if (fault == 0) return code;
        Enter_Field(r, fault, &message);
        Long_Beep();
        continue;
      }
      case Key_Esc:
        if (!t.esc_allowed) break;
        if (f.answer) *f.answer = f.text;
        Deactivate_Field(r);
        return code;
      case Key_Left: r.at = std::max(0, r.at - 1); continue;
      case Key_Right: r.at = std::min(r.at + 1, After_Text(f)); continue;
      case Key_Home: r.at = 0; continue;
      case Key_End: r.at = After_Text(f); continue;
      case Key_Backspace:
        if (r.at > 0 && r.at <= static_cast<int>(f.text.size())) {
          f.text.erase(static_cast<size_t>(r.at - 1), 1);
          --r.at;
        }
        Draw_Field(t, f, true);
        continue;
      case Key_Del:
        if (r.at < static_cast<int>(f.text.size())) f.text.erase(static_cast<size_t>(r.at), 1);
        Draw_Field(t, f, true);
        continue;
      case Key_Ins: r.insert = !r.insert; continue;
      case Key_Alt_D:
        f.text.clear();
        if (f.answer) f.answer->clear();
        r.at = 0;
        Draw_Field(t, f, true);
        continue;
      case Key_Alt_E: Erase_All(r); continue;
      default: break;
    }
    if (code < 32 || code > 126) {
      Short_Beep();
      continue;
    }
    bool taken = Picture_Takes(f, r.at, code);
    if (taken)
      Type_Character(r, code);
    else
      Short_Beep();
    Draw_Field(t, f, true);
    int length = Length_Of(f);
    bool full = static_cast<int>(f.text.size()) >= length;
    if ((t.options & Form_Move_On_Full) && r.insert && r.at == length - 1 && full &&
        (taken || !first_key))
      Move_To(r, f.right);
  }
}

}  // namespace toolkit
