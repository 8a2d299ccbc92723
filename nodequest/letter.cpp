#include "nodequest/letter.h"

#include <string_view>

#include "nodequest/nodelist_entry.h"
#include "nodequest/screens.h"
#include "nodequest/toolkit/drawing.h"
#include "nodequest/toolkit/session.h"
#include "platform/core/console.h"
#include "platform/core/cp437.h"
#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"

namespace nodequest {

using dos::operator""_cp;

namespace {

constexpr size_t kNameLength = 8;

// Characters that a DOS file name cannot hold. They are left out of the
// letter's name, so that a sysop name such as "Jim ..\Doe" or "Jane Doe, Jr"
// names a plain file in the current directory.
bool FitsFileName(char c) {
  return std::string_view("\"*+,/:;<=>?[\\]|").find(c) == std::string_view::npos;
}

void CheckFile(int error) {
  if (error != 0) NodeRunError(error, "WriteApplicationLetter");
}

// The texts the program shows, here or in the share folder: a letter named
// like one of them (only a link can do that) would destroy it, so the run
// ends with a message instead.
void RefuseToOverwriteInputs(const std::string& name) {
  for (const char* text : {kIntroText, kInfoText}) {
    if (!dos::SameFile(name, text) && !dos::SameFile(name, dos::DataFile(text))) continue;
    toolkit::Restore_Screen_Mode();
    dos::SetForeground(toolkit::Light_Red);
    dos::WriteLine("The letter " + name + " is not written: it would overwrite " + text + ".");
    dos::WriteLine();
    dos::EndProgram(0);
  }
}

}  // namespace

std::string LetterFileName(const std::string& sysop_name) {
  // Word starts: a non-blank after a blank or at the start of the text.
  size_t starts[3] = {std::string::npos, std::string::npos, std::string::npos};
  int found = 0;
  for (size_t i = 0; i < sysop_name.size() && found < 3; ++i)
    if (sysop_name[i] != ' ' && (i == 0 || sysop_name[i - 1] == ' ')) starts[found++] = i;
  std::string word;
  if (found >= 2) {
    size_t end = found == 3 ? starts[2] : sysop_name.size();
    word = sysop_name.substr(starts[1], end - starts[1]);
    while (!word.empty() && word.back() == ' ') word.pop_back();
  }
  std::string name;
  for (char c : word)
    if (FitsFileName(c) && (c != '.' || !name.empty()) && name.size() < kNameLength) name += c;
  return (name.empty() ? std::string("NewUser") : name) + ".App";
}

std::string WriteApplicationLetter() {
  const NodeApplication& a = Application;
  const std::string name = LetterFileName(a.sysop_name);
  RefuseToOverwriteInputs(name);
  dos::TextWriter letter;
  CheckFile(letter.Create(name));
  letter.WriteLine("Dear Network Coordinator,");
  letter.WriteLine();
  letter.WriteLine(" I have read the network policy and agree to it's contents.");
  letter.WriteLine(" I will also setup a node number as assigned to me for the exchange");
  letter.WriteLine(" of EchoMail. ");
  letter.WriteLine();
  letter.WriteLine("My system Information is as follows ");
  letter.WriteLine();
  letter.WriteLine(std::string("■ System/BBS Name  : "_cp) + a.bbs_name);
  letter.WriteLine(std::string("■ System Operator  : "_cp) + a.sysop_name);
  letter.WriteLine(std::string("■ Date of Birth    : "_cp) + a.birth_date);
  letter.WriteLine(std::string("■ Data Phone       : "_cp) + a.bbs_phone);
  letter.WriteLine(std::string("■ Voice Phone      : "_cp) + a.voice_phone);
  letter.WriteLine(std::string("■ Street Address   : "_cp) + a.street);
  letter.WriteLine(std::string("■ City State       : "_cp) + a.city + "," + a.state);
  letter.WriteLine(std::string("■ Zip              : "_cp) + a.zip);
  letter.WriteLine(std::string("■ Refered By       : "_cp) + a.referred_by);
  letter.WriteLine(std::string("■ Mailer Used      : "_cp) + a.mailer_name);
  letter.WriteLine(std::string("■ Mail Tosser      : "_cp) + a.tosser);
  letter.WriteLine();
  letter.WriteLine(NodelistLine(a));
  CheckFile(letter.Close());
  return name;
}

}  // namespace nodequest
