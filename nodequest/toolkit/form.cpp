#include <algorithm>

#include "nodequest/toolkit/form.h"
#include "nodequest/toolkit/form_tables.h"

namespace toolkit {

Form_Table Tables[Max_Tables + 1];
int Table_Count = 0;
int Active_Table = 0;

namespace {

Form_Table& Table() { return Tables[Active_Table]; }

Form_Field* Field(int field) {
  if (Active_Table < 1 || field < 1 || field > Table().field_count) return nullptr;
  return &Table().field[field];
}

}  // namespace

void Create_Tables(int count) {
  Table_Count = std::clamp(count, 0, Max_Tables);
  for (Form_Table& t : Tables) t = Form_Table{};
  Active_Table = Table_Count > 0 ? 1 : 0;
}

void Create_Fields(int count) {
  if (Active_Table >= 1) Table().field_count = std::clamp(count, 0, Max_Fields);
}

void Activate_Table(int table) {
  if (table >= 1 && table <= Table_Count) Active_Table = table;
}

void Set_Esc_Allowed(bool allowed) { Table().esc_allowed = allowed; }

void Set_Form_Options(int options) { Table().options = options; }

void Set_Enter_Field_Hook(Enter_Field_Hook hook) { Table().enter_hook = hook; }

void Set_Finish_Check(Finish_Check check) { Table().finish_check = check; }

void Set_Form_Colours(int active_fg, int active_bg, int inactive_fg, int inactive_bg,
                      int message_fg, int message_bg) {
  Form_Table& t = Table();
  t.active_fg = active_fg, t.active_bg = active_bg;
  t.inactive_fg = inactive_fg, t.inactive_bg = inactive_bg;
  t.message_fg = message_fg, t.message_bg = message_bg;
}

void Add_Field(int field, int up, int down, int left, int right, int x, int y) {
  if (Form_Field* f = Field(field)) {
    f->up = up, f->down = down, f->left = left, f->right = right;
    f->x = x, f->y = y;
  }
}

void Add_Message(int field, int x, int y, const std::string& text) {
  if (Form_Field* f = Field(field)) {
    f->message_x = x, f->message_y = y;
    f->message = text;
  }
}

void Bind_String_Field(int field, std::string& answer, const std::string& picture) {
  if (Form_Field* f = Field(field)) {
    f->answer = &answer;
    f->picture = picture.empty() ? std::string(1, '*') : picture;
  }
}

}  // namespace toolkit
