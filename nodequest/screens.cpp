#include "nodequest/screens.h"

#include "nodequest/application.h"
#include "nodequest/info_form.h"
#include "nodequest/toolkit/choice_menu.h"
#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/keys.h"
#include "nodequest/toolkit/session.h"
#include "nodequest/toolkit/windows.h"
#include "platform/core/console.h"
#include "platform/core/cp437.h"
#include "platform/core/dosfile.h"
#include "platform/core/machine.h"
#include "platform/core/runtime.h"

namespace nodequest {

using dos::operator""_cp;
using namespace toolkit;

namespace {

constexpr int kPageTop = 2, kPageEnd = 24;  // a page is rows 2-23

constexpr const char* kUsageNotice[] = {
    "NodeQuest asks for your system's details, your modem and your mailer, and",
    "writes your application letter to the network coordinator, with a draft",
    "nodelist line, named after the second word of your name (Jane Doe: Doe.App).",
    "Enter moves on, F2 lists the state codes, F10 ends the form, Esc quits.",
};

void ReadError(int error) { NodeRunError(error, "PageTextFile"); }

// Waits at the bottom of the frame for a key that goes on: Esc and the
// pointer's moves do not count.
void PagePrompt() {
  for (;;) {
    Put_Centred(25, White, Blue, "┤ Press Any Key ├"_cp);
    uint8_t code = Wait_Key();
    if (code != Key_Esc && (code < Mouse_Up || code > Mouse_Right)) return;
  }
}

}  // namespace

void ShowUsageNotice() {
  for (int i = 0; i < 4; ++i) Put_Text(1, 9 + i, Yellow, Black, kUsageNotice[i]);
}

void PageTextFile(const std::string& name) {
  dos::TextReader file;
  if (int error = file.Open(name)) ReadError(error);
  Fill_Area(1, 1, 80, 25, Black, Black, ' ');
  Draw_Box(1, 1, 80, 25, Yellow, Blue, 1);
  int row = kPageTop;
  std::string line;
  while (file.ReadLine(line)) {
    Put_Text(3, row, Light_Grey, Blue, line);
    ++row;
    if (row == kPageEnd || file.Eof()) {
      PagePrompt();
      Fill_Area(2, 2, 79, 24, Blue, Blue, ' ');
      row = kPageTop;
    }
  }
  file.Close();
}

void DrawTitleBanner() {
  Open_Window(1, 1, 80, 3, Yellow, Blue, 1);
  const int colours[3][2] = {{Green, Green}, {White, Light_Grey}, {Light_Red, Red}};
  for (int i = 0; i < 3; ++i) {
    uint8_t attr = Attr_Of(colours[i][0], colours[i][1]);
    Put_Cell(2 + i, 2, 219, attr);
    Put_Cell(76 + i, 2, 219, attr);
  }
  Put_Centred(2, Yellow, Blue,
              "NodeQuest, Node Number Request Tool Ver 1.50 by Dr. Static of GLiX");
}

void DrawBackground() { Fill_Area(1, 4, 80, 25, Light_Grey, Black, 177); }

void NodeKeyHook(uint8_t code) {
  if (code == Key_Esc) {
    dos::FlushKeys();
    QuitConfirmation();
    dos::FlushKeys();
  } else if (code == Key_F2 && state_field_active) {
    ShowStateList();
  }
}

void QuitConfirmation() {
  Hide_Cursor();
  Menu_Record menu;
  menu.Title = " Quit, Are you Sure ? ";
  menu.Choice[0] = " I'm Sure ";
  menu.Choice[1] = " NeverMind ";
  menu.Choice_Count = 2;
  menu.Columns = 2;
  menu.Frame_Style = 5;
  menu.Highlight_Fg = White, menu.Highlight_Bg = Blue;
  menu.Normal_Fg = Light_Grey, menu.Normal_Bg = Red;
  menu.Frame_Fg = Yellow;
  Menu_Result answer = Choice_Menu(menu, 1);
  if (answer.Cancelled) return;
  Show_Cursor();
  if (answer.Choice == 1) {
    Restore_Screen_Mode();
    dos::EndProgram(0);
  }
}

void ShowLetterWritten(const std::string& name) {
  Restore_Screen_Mode();
  dos::WriteLine("NodeQuest wrote your letter to the network coordinator: " + name);
}

void NodeRunError(int error, const char* place) {
  Clear_Area(1, dos::kRows, dos::kColumns, dos::kRows, Light_Grey, Black);
  Move_Cursor(1, dos::kRows);
  Show_Cursor();
  dos::SetTextAttr(Attr_Of(Light_Grey, Black));
  dos::RunError(error, place);
}

}  // namespace nodequest
