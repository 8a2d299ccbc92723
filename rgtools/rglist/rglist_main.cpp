#include "rgtools/rglist/rglist_main.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/cp437.h"
#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "rgtools/common/status_line.h"
#include "rgtools/common/user_file.h"
#include "rgtools/rglist/template_fill.h"

namespace rglist {

using dos::operator""_cp;

constexpr int kLightGrey = 7, kDarkGrey = 8, kWhite = 15, kLightRed = 12;
constexpr int kHeaderPage = 23;  // header lines before the first page marker
constexpr int kPage = 24;        // marker count for user and footer lines
constexpr std::string_view kPageMarker = "%PA";

constexpr size_t kOutputChunk = 1 << 20;  // output gathered before each write

// The run's files and the page counter. Output lines gather in `pending` and
// go to the file in large writes. The list takes the old output's place only
// when it is complete: a run that ends before (a run-time error, an end
// signal) leaves the old one as it was.
struct ListerFiles {
  rgtools::UserFile users;
  dos::TextReader header, middle, footer;
  dos::TextWriter output;
  std::vector<char> pending = std::vector<char>(kOutputChunk + kMaxFilledLine + 16);
  size_t pendingUsed = 0;
  int pageLines = 0;
};

static void WriteBanner() {
  dos::ClearScreen();
  dos::SetForeground(kLightGrey);
  dos::WriteText(" [GLiX] InC. Presents ");
  dos::SetForeground(kDarkGrey);
  dos::WriteText("  ■"_cp);
  dos::SetForeground(kWhite);
  dos::WriteText("   A complete User Lister");
  dos::SetForeground(kDarkGrey);
  dos::WriteText("  ■ "_cp);
  dos::SetForeground(kLightGrey);
  dos::WriteLine(" for o6/96 pak, by Qoz");
  dos::WriteLine();
}

static void WriteUsage() {
  rgtools::WriteStatusLine(" Proper usage of the program is as follows:");
  dos::WriteLine();
  dos::SetForeground(kLightGrey);
  dos::WriteLine("       RGLIST.EXE <path to users.dat> <output> <header> <middle> <footer>");
  dos::WriteLine(
      "   ex: RGLIST.EXE c:\\rg\\data c:\\rg\\misc\\users.ans head.ans mid.ans foot.ans");
  dos::WriteLine();
}

static void WriteFailure(std::string_view message) {
  dos::SetForeground(kLightRed);
  dos::WriteLine(message);
  dos::WriteLine();
}

// Opens the four inputs in order; writes the message of the first that fails.
static bool OpenInputs(ListerFiles& f, const std::vector<std::string>& args) {
  if (!rgtools::openUserFile(f.users, args[0], rgtools::kListerRecordSize)) {
    WriteFailure(" Could not find the USERS.DAT file!");
    return false;
  }
  if (f.header.Open(args[2]) != 0) {
    WriteFailure(" Could not find the Header file!");
    return false;
  }
  if (f.middle.Open(args[3]) != 0) {
    WriteFailure(" Could not find the Middle file!");
    return false;
  }
  if (f.footer.Open(args[4]) != 0) {
    WriteFailure(" Could not find the Footer file!");
    return false;
  }
  return true;
}

// An output that is one of the inputs, whatever its spelling or the links on
// the way, would destroy that input: refused, with a message, before the
// output is created.
static bool OutputIsAnInput(const std::vector<std::string>& args) {
  const struct {
    std::string name;
    const char* message;
  } inputs[] = {
      {rgtools::UsersDatPath(args[0]), " The output file would overwrite the USERS.DAT file!"},
      {args[2], " The output file would overwrite the Header file!"},
      {args[3], " The output file would overwrite the Middle file!"},
      {args[4], " The output file would overwrite the Footer file!"},
  };
  for (const auto& input : inputs) {
    if (dos::SameFile(args[1], input.name)) {
      WriteFailure(input.message);
      return true;
    }
  }
  return false;
}

static void FlushOutput(ListerFiles& f) {
  f.output.Write({f.pending.data(), f.pendingUsed});
  f.pendingUsed = 0;
}

static void PutPending(ListerFiles& f, std::string_view text) {
  std::memcpy(f.pending.data() + f.pendingUsed, text.data(), text.size());
  f.pendingUsed += text.size();
}

// Ends the line just put in `pending` and counts it; the page marker follows
// when the counter reaches `page`, and the counter starts again at `restart`.
static void EndLine(ListerFiles& f, int page, int restart) {
  PutPending(f, "\r\n");
  if (++f.pageLines == page) {
    PutPending(f, kPageMarker);
    PutPending(f, "\r\n");
    f.pageLines = restart;
  }
  if (f.pendingUsed >= kOutputChunk) FlushOutput(f);
}

static void PutLine(ListerFiles& f, std::string_view line, int page, int restart) {
  PutPending(f, line);
  EndLine(f, page, restart);
}

static void CopyHeader(ListerFiles& f) {
  std::string line;
  while (f.header.ReadLine(line)) PutLine(f, line, kHeaderPage, 0);
  f.header.Close();
}

static void ReopenText(dos::TextReader& file, const std::string& name) {
  file.Close();
  int error = file.Open(name);
  if (error != 0) dos::RunError(error, "RgListMain");
}

static void ListUsers(ListerFiles& f, const std::vector<std::string>& args) {
  ReopenText(f.middle, args[3]);
  rgtools::restartUserFile(f.users);
  rgtools::ListerUserRecord user;
  rgtools::readRecord(f.users, user);  // the first record is never listed
  std::string middle;
  if (!f.middle.ReadLine(middle)) middle.clear();
  MiddleTemplate compiled;
  CompileTemplate(middle, compiled);
  rgtools::WriteStatusLine(" Reading Users file with Middle file...");
  rgtools::WriteStatusLine(" Placing User info into output file...");
  while (!rgtools::atEnd(f.users)) {
    rgtools::readRecord(f.users, user);
    char* end = FillTemplate(compiled, user, f.pending.data() + f.pendingUsed);
    f.pendingUsed = static_cast<size_t>(end - f.pending.data());
    EndLine(f, kPage, 1);
  }
  rgtools::closeUserFile(f.users);
  f.middle.Close();
}

static void CopyFooter(ListerFiles& f, const std::vector<std::string>& args) {
  ReopenText(f.footer, args[4]);
  rgtools::WriteStatusLine(" Placing footer file in output file...");
  std::string line;
  while (f.footer.ReadLine(line)) PutLine(f, line, kPage, 1);
  f.footer.Close();
}

void RgListMain(const std::vector<std::string>& args) {
  WriteBanner();
  if (args.size() < 5) {
    WriteUsage();
    return;
  }
  rgtools::WriteStatusLine(" Opening header, middle, and footer files...");
  ListerFiles f;
  if (!OpenInputs(f, args) || OutputIsAnInput(args)) return;
  int error = f.output.Create(args[1]);
  if (error != 0) dos::RunError(error, "RgListMain");
  f.pageLines = 0;

  rgtools::WriteStatusLine(" Placing the header file in the output file...");
  CopyHeader(f);
  ListUsers(f, args);
  CopyFooter(f, args);

  FlushOutput(f);
  error = f.output.Close();
  if (error != 0) dos::RunError(error, "RgListMain");
  dos::WriteLine();
  dos::SetForeground(kWhite);
  dos::WriteText("Complete User Lister finished successfully. ");
  dos::WriteLine("Output file created: " + args[1]);
  dos::WriteLine();
}

}  // namespace rglist
