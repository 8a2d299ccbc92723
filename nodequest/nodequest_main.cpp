#include "nodequest/nodequest_main.h"

#include "nodequest/application.h"
#include "nodequest/equipment.h"
#include "nodequest/info_form.h"
#include "nodequest/letter.h"
#include "nodequest/screens.h"
#include "nodequest/toolkit/cursor.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/keys.h"
#include "nodequest/toolkit/session.h"
#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"

namespace nodequest {

using namespace toolkit;

namespace {

constexpr int kNoticeMs = 4000;
constexpr int kNoScreenExit = 1;

// A text of the release, here or in the share folder; none: nothing shown.
void ShowTextIfThere(const char* name) {
  const std::string file = dos::DataFile(name);
  if (File_Exists(file)) PageTextFile(file);
}

}  // namespace

void NodeQuestMain(const std::vector<std::string>&) {
  Start_Toolkit();
  Application = NodeApplication{};
  state_field_active = false;
  if (!dos::HasScreen()) {
    dos::WriteLine("NodeQuest needs a terminal to show its form in; its output is not one.");
    dos::EndProgram(kNoScreenExit);
  }

  Fill_Area(1, 1, 80, 25, Black, Black, ' ');
  ShowUsageNotice();
  Pause_Or_Key(kNoticeMs);
  ShowTextIfThere(kIntroText);

  DrawTitleBanner();
  Hide_Cursor();
  Set_Key_Hook(NodeKeyHook);

  RunInformationForm();
  Hide_Cursor();
  RunModemMenu();
  RunMailerMenu();
  AskQuestions();
  const std::string letter = WriteApplicationLetter();
  ShowTextIfThere(kInfoText);
  ShowLetterWritten(letter);
}

}  // namespace nodequest
