// The form's tables as the form engine keeps them (inside the toolkit).
#pragma once

#include <string>

#include "nodequest/toolkit/form.h"

namespace toolkit {

struct Form_Field {
  int up = 0, down = 0, left = 0, right = 0;  // neighbours
  int x = 0, y = 0;
  int message_x = 0, message_y = 0;
  std::string message;
  std::string* answer = nullptr;
  std::string picture;
  std::string text;  // the copy being edited
};

struct Form_Table {
  int field_count = 0;
  Form_Field field[Max_Fields + 1];  // 1-based
  bool esc_allowed = false;
  int options = 0;
  Enter_Field_Hook enter_hook = nullptr;
  Finish_Check finish_check = nullptr;
  int active_fg = 15, active_bg = 4;
  int inactive_fg = 0, inactive_bg = 7;
  int message_fg = 0, message_bg = 7;
};

extern Form_Table Tables[Max_Tables + 1];  // 1-based
extern int Table_Count;
extern int Active_Table;

}  // namespace toolkit
