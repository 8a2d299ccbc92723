#include "nodequest/info_form.h"

#include <string>

#include "nodequest/application.h"
#include "nodequest/nodelist_entry.h"
#include "nodequest/screens.h"
#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/form.h"
#include "nodequest/toolkit/keys.h"
#include "nodequest/toolkit/windows.h"

namespace nodequest {

using namespace toolkit;

namespace {

constexpr int kFieldCount = 10;
constexpr int kStateField = 8;
constexpr int kLabelColumn = 3, kFieldColumn = 23;

struct FormLine {
  const char* label;
  std::string NodeApplication::*answer;
  int length;
  char picture;
  const char* help;
};

const FormLine kFormLines[kFieldCount] = {
    {" BBS Name           ", &NodeApplication::bbs_name, 56, '*',
     " Enter the BBS Name that will appear in the NodeList"},
    {" SysOp Name         ", &NodeApplication::sysop_name, 56, '*',
     " Enter the The SysOps Name that will appear in the NodeList"},
    {" Date of Birth      ", &NodeApplication::birth_date, 56, '*',
     " Enter your date of birth (this is for our records only )"},
    {" BBS Phone          ", &NodeApplication::bbs_phone, 14, '#',
     " Enter your BBS/Mailer phone number DON'T FORGET ! Area Code"},
    {" Voice Phone        ", &NodeApplication::voice_phone, 14, '#',
     " Enter your Voice phone number DON'T FORGET ! Area Code (for our records only)"},
    {" Street Address     ", &NodeApplication::street, 56, '*',
     " Enter your Street Address (for our records only)"},
    {" City               ", &NodeApplication::city, 56, '*',
     " Enter your City (for our records only)"},
    {" State              ", &NodeApplication::state, 2, '*',
     " Enter your State [Press F2 for a list of State Abbreviations]"},
    {" Zip Code           ", &NodeApplication::zip, 56, '*', " Enter your Zip Code Number "},
    {" Referred By        ", &NodeApplication::referred_by, 56, '*',
     " Enter the name of the person(s) that recommended you"},
};

constexpr const char* kStateRows[] = {
    "   Alabama         =  AL     Alaska          =  AK    Arizona         =  AZ",
    "   Arkansas        =  AR     California      =  CA    Colorado        =  CO",
    "   Connecticut     =  CT     Delaware        =  DE    Florida         =  FL",
    "   Georgia         =  GA     Hawaii          =  HI    Idaho           =  ID",
    "   Illinois        =  IL     Indiana         =  IN    Iowa;           =  IA",
    "   Kansas          =  KS     Kentucky        =  KY    Louisiana       =  LA",
    "   Maine           =  ME     Maryland        =  MD    Massachusetts   =  MA",
    "   Michigan        =  MI     Minnesota       =  MN    Mississippi     =  MS",
    "   Missouri        =  MO     Montana         =  MT    Nebraska        =  NE",
    "   Nevada          =  NV     New Hampshire   =  NH    New Jersey      =  NJ",
    "   New Mexico      =  NM     New York        =  NY    North Carolina  =  NC",
    "   North Dakota    =  ND     Oklahoma        =  OK    Ohio            =  OH",
    "   Oregon          =  OR     Pennsylvania    =  PA    Rhode Island    =  RI",
    "   South Carolina  =  SC     South Dakota    =  SD    Tennessee       =  TN",
    "   Texas           =  TX     Utah            =  UT    Vermont         =  VT",
    "   Virginia        =  VA     Washington      =  WA    West Virginia   =  WV",
    "   Wisconsin       =  WI     Wyoming         =  WY",
};

void EnterFieldHook(int field) { state_field_active = field == kStateField; }

// F10 ends the form only with answers the letter's nodelist line can hold;
// otherwise the field to mend, with what is wrong with it.
int NodelistCheck(std::string& message) {
  NodelistFault fault = FindNodelistFault(Application);
  for (int n = 1; n <= kFieldCount; ++n)
    if (fault.answer && kFormLines[n - 1].answer == fault.answer) {
      message = fault.message;
      return n;
    }
  return 0;
}

void SetFirstAnswers() {
  for (const FormLine& line : kFormLines) (Application.*line.answer).clear();
  Application.bbs_phone = "1-";
  Application.voice_phone = "1-";
  state_field_active = false;
}

void DrawFormScreen() {
  DrawBackground();
  Clear_Area(1, 24, 80, 25, Black, Light_Grey);
  Open_Window(2, 7, 80, 18, Yellow, Blue, 6);
}

void SetUpFields() {
  Create_Tables(1);
  Create_Fields(kFieldCount);
  Activate_Table(1);
  Set_Esc_Allowed(false);
  Set_Form_Options(Form_Move_On_Full);
  Set_Enter_Field_Hook(EnterFieldHook);
  Set_Finish_Check(NodelistCheck);
  Set_Form_Colours(White, Red, Black, Light_Grey, Black, Light_Grey);
  for (int n = 1; n <= kFieldCount; ++n) {
    int previous = n == 1 ? kFieldCount : n - 1;
    int next = n == kFieldCount ? 1 : n + 1;
    Add_Field(n, previous, next, previous, next, kFieldColumn, 7 + n);
    Add_Message(n, 1, 25, kFormLines[n - 1].help);
  }
}

void DrawLabels() {
  Put_Text(1, 24, Black, Light_Grey, " Press F10 when Done ");
  for (int n = 1; n <= kFieldCount; ++n)
    Put_Text(kLabelColumn, 7 + n, Light_Grey, Blue, kFormLines[n - 1].label);
  // The short fields get a grey band as wide as the others.
  Put_Text(37, 11, Black, Light_Grey, std::string(42, Field_Fill));
  Put_Text(37, 12, Black, Light_Grey, std::string(42, Field_Fill));
  Put_Text(25, 15, Black, Light_Grey, std::string(54, Field_Fill));
}

void BindFields() {
  for (int n = 1; n <= kFieldCount; ++n) {
    const FormLine& line = kFormLines[n - 1];
    Bind_String_Field(n, Application.*line.answer,
                      std::string(static_cast<size_t>(line.length), line.picture));
  }
}

}  // namespace

void RunInformationForm() {
  SetFirstAnswers();
  DrawFormScreen();
  SetUpFields();
  DrawLabels();
  BindFields();
  Run_Form(1);
}

void ShowStateList() {
  Open_Window(1, 1, 80, 24, Yellow, Blue, 1);
  Put_Text(2, 2, White, Blue, "                     State Names and their Abbreviations ");
  for (int i = 0; i < 17; ++i) Put_Text(2, 4 + i, Light_Grey, Blue, kStateRows[i]);
  Put_Centred(23, Light_Magenta, Blue, "Press Any Key");
  Hide_Cursor();
  Wait_Key();
  Close_Window();
}

}  // namespace nodequest
