#include "nodequest/equipment.h"

#include <string>

#include "nodequest/application.h"
#include "nodequest/screens.h"
#include "nodequest/toolkit/ask_string.h"
#include "nodequest/toolkit/choice_menu.h"
#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/pick_list.h"

namespace nodequest {

using namespace toolkit;

namespace {

constexpr int kModemCount = 15, kMailerCount = 16;

// The modem list as shown, and the speed and modem flags of each entry.
const std::string kModems[kModemCount] = {
    "300  Baud",
    "1200 Baud",
    "2400 Baud",
    "2400 MNP ",
    "9600 Half Duplex v32",
    "9600 Full Duplex v32",
    "9600 v32/v42",
    "Hayes V9600 ",
    "USR Courier HST [Older]",
    "USR Courier HST [Newer] - HST, ( v42b & MNP Implied )",
    "USR Courier Dual Standard [Older] HST, v32 ",
    "USR Courier Dual Standard [Newer] HST, v32b,v42b",
    "Micron AX/96xx",
    "Packet Ensemble Protocol (PEP) ",
    "Compucom Speedmodem",
};
const char* const kModemFlags[kModemCount] = {
    "300",          "1200",     "2400",     "2400,MNP", "9600,V29",     "9600,V32",
    "9600,V32,V42", "9600,H96", "9600,HST", "9600,HST", "9600,HST,V32", "9600,HST,V32b,V42b",
    "9600,MAX",     "9600,PEP", "9600,CSP",
};

// The mailer list as shown, and each mailer's file-request flag ("" for the
// mailers that have none).
const std::string kMailers[kMailerCount] = {
    "FrontDoor <= 1.99b",
    "FrontDoor => 2.02",
    "Dutchie 2.90B",
    "Dutchie 2.90c",
    "BinkleyTern <= 2.0",
    "BinkleyTerm => 2.1",
    "D'Bridge 1.30",
    "Tims",
    "Opus 1.1",
    "Opus 1.03",
    "SeaDog",
    "Fido > 12m",
    "Tabby",
    "InterMail ",
    "Fruity Dog",
    "Other",
};
const char* const kMailerFlags[kMailerCount] = {
    "XX", "XA", "XA", "XA", "XB", "XA", "XX", "XP", "XR", "XR", "XP", "XW", "XW", "XA", "", "",
};

void DrawBottomLine(const char* text) {
  Clear_Area(1, 25, 80, 25, Black, Light_Grey);
  Put_Text(1, 25, Black, Light_Grey, text);
}

Pick_Settings ListSettings(int rows) {
  Pick_Settings s;
  s.Top = 6;
  s.Visible_Rows = rows;
  s.Hot_Fg = Light_Grey;
  s.Esc_Ends = false;
  s.Space_Tags = false;
  return s;
}

std::string WithoutArrows(const std::string& entry) {
  std::string name;
  for (char c : entry)
    if (c != '=' && c != '>' && c != '<') name += c;
  return name;
}

}  // namespace

void RunModemMenu() {
  DrawBackground();
  DrawBottomLine(" Please choose your Modem Type ");
  int chosen = Pick_List(kModems, kModemCount, ListSettings(kModemCount));
  Application.modem_flags = kModemFlags[chosen - 1];
}

void RunMailerMenu() {
  DrawBackground();
  DrawBottomLine(" Please choose your Mailer Type ");
  int chosen = Pick_List(kMailers, kMailerCount, ListSettings(kMailerCount));
  Application.mailer_name = WithoutArrows(kMailers[chosen - 1]);
  if (kMailerFlags[chosen - 1][0] != '\0') Application.mailer_flags = kMailerFlags[chosen - 1];
}

void AskQuestions() {
  DrawBackground();
  Application.tosser.clear();
  Set_Ask_Colours(White, Blue, Light_Cyan, Blue, Black, Light_Grey);
  Ask_String(1, 14, 40, " What Mail Tosser are you using ", 1, Application.tosser);

  DrawBackground();
  std::string mailer = Application.mailer_name;
  Ask_String(1, 14, 38, " What is your Mailers Name and Version ", 1, mailer);
  Application.mailer_name = mailer;

  DrawBackground();
  Hide_Cursor();
  Menu_Record menu;
  menu.Title = "Will your mailer be up 24 hrs for mail ?";
  menu.Choice[0] = " Yes ";
  menu.Choice[1] = " No ";
  menu.Choice_Count = 2;
  menu.Hot_Key_Style = Hot_First_Capital;
  menu.Columns = 2;
  menu.Margin = 15;
  menu.Frame_Style = 5;
  Menu_Result answer = Choice_Menu(menu, 1);
  if (answer.Cancelled) return;
  Application.mailer_flags += answer.Choice == 1 ? ",CM" : ",MO";
}

}  // namespace nodequest
