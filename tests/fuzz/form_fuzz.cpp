// nodequest's form engine driven by random keys: it never moves off an
// empty active field (unless the form allows it), the cursor stays on the
// screen, and every cell it draws lies on the screen, also for a field that
// runs past the last column.
#include <string>

#include "nodequest/toolkit/form.h"
#include "nodequest/toolkit/keys.h"
#include "nodequest/toolkit/session.h"
#include "platform/core/machine.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzzing::Check;

constexpr int kFields = 4;
std::string answers[kFields + 1];
int active = 0;
bool may_leave_empty = false;
uint8_t keys[2] = {0, 0};  // the last two keys, the latest second

void OnKey(uint8_t code) {
  keys[0] = keys[1];
  keys[1] = code;
}

// Alt-E answered with Y: every field erased, the form starts again at field 1.
bool ErasedAll() { return keys[0] == toolkit::Key_Alt_E && (keys[1] == 'Y' || keys[1] == 'y'); }

void CheckCursor() {
  const dos::Machine& m = dos::M();
  Check(m.cursor_x >= 0 && m.cursor_x < dos::kColumns && m.cursor_y >= 0 && m.cursor_y < dos::kRows,
        "the cursor on the screen");
}

void OnEnterField(int field) {
  Check(field >= 1 && field <= kFields, "a field of the table");
  if (active != 0 && field != active && !may_leave_empty && !ErasedAll())
    Check(!answers[active].empty(), "an empty field is never left");
  active = field;
  CheckCursor();
}

const char* const kKeys[] = {"Enter",      "Tab",   "ShiftTab", "Up",        "Down",  "Left",
                             "Right",      "Home",  "End",      "Backspace", "Del",   "Ins",
                             "F10",        "Esc",   "F2",       "PgUp",      "PgDn",  "Ctrl-Left",
                             "Ctrl-Right", "Alt-D", "Alt-E",    "Ctrl-End",  "Space", "Y"};

// Each byte is a key: below 128 a named one, above it a printable character.
std::string Script(const uint8_t* data, size_t size) {
  std::string script;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    if (b < 128) {
      script += kKeys[b % (sizeof kKeys / sizeof kKeys[0])];
    } else {
      char c = static_cast<char>(32 + (b - 128) % 95);
      script += c == '\'' ? std::string("\"'\"") : std::string("'") + c + "'";
    }
    script += ' ';
  }
  return script;
}

}  // namespace

// The first byte picks the form's options, the rest are the keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace toolkit;
  const int options = (data[0] & 1 ? Form_Move_On_Full : 0) | (data[0] & 2 ? Form_Leave_Empty : 0);
  may_leave_empty = options & Form_Leave_Empty;
  active = 0;
  keys[0] = keys[1] = 0;
  for (std::string& a : answers) a.clear();
  answers[2] = "12";
  fuzzing::RunProgram(
      [&] {
        Start_Toolkit();
        Create_Tables(1);
        Create_Fields(kFields);
        Activate_Table(1);
        Set_Esc_Allowed(data[0] & 4);
        Set_Form_Options(options);
        Set_Enter_Field_Hook(OnEnterField);
        Set_Key_Hook(OnKey);
        Set_Form_Colours(15, 4, 0, 7, 0, 7);
        Add_Field(1, 4, 2, 4, 2, 10, 5);
        Add_Field(2, 1, 3, 1, 3, 50, 5);
        Add_Field(3, 2, 4, 2, 4, 1, 24);
        Add_Field(4, 3, 1, 3, 1, 70, 25);  // runs past column 80
        for (int n = 1; n <= kFields; ++n)
          Add_Message(n, 1, 23, " help for field " + std::to_string(n));
        Bind_String_Field(1, answers[1], std::string(30, '*'));
        Bind_String_Field(2, answers[2], "######");
        Bind_String_Field(3, answers[3], "*");
        Bind_String_Field(4, answers[4], std::string(20, '*'));
        Run_Form(1);
        CheckCursor();
      },
      Script(data + 1, size - 1));
  return 0;
}
