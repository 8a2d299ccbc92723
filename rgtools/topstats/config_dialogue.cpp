#include <string>

#include "platform/core/console.h"
#include "platform/core/pc_colours.h"
#include "platform/core/runtime.h"
#include "rgtools/common/status_line.h"
#include "rgtools/topstats/config.h"
#include "rgtools/topstats/real_text.h"
#include "rgtools/topstats/stats_config.h"

namespace topstats {

using rgtools::kMessageColour;
using rgtools::WritePromptLine;
using rgtools::WriteStatusLine;

constexpr int kAnswerColumn = 50;
constexpr int kPathRow = 5, kUploadRow = 6, kDownloadRow = 7, kPostRow = 8, kBulletinRow = 9;
constexpr int kAnswerColour = dos::kCyan;

static std::string ReadTextAnswer(int row) {
  dos::MoveCursor(kAnswerColumn, row);
  return dos::ReadLine();
}

// A typed number; an empty answer is passed over and the next line is read,
// typed again at the same place. A number that the file's 17 characters
// cannot hold, or one so small that it would be stored as 0 (1e-400), is
// refused like a malformed one, before anything is written.
static double ReadNumberAnswer(int row) {
  std::string_view token;
  std::string line;
  do {
    dos::MoveCursor(kAnswerColumn, row);
    line = dos::ReadLine();
  } while (!FirstToken(line, token));
  double value = 0;
  if (!ParseReal(token, value) || !FitsRealField(value) || (value == 0 && !IsZero(token)))
    dos::RunError(dos::kErrBadNumber, "CreateConfigDialogue");
  return value;
}

static void WriteDialogueScreen() {
  dos::WriteLine();
  WritePromptLine(" Path to RG USERS.DAT:");
  WritePromptLine(" # points for each Kb uploaded:");
  WritePromptLine(" # points deducted for each Kb downloaded: ");
  WritePromptLine(" # points for each public post: ");
  WritePromptLine(" Enter bulletin to be created:");
  dos::SetForeground(kMessageColour);
  dos::WriteLine("     Place path+name WITHOUT .ans or .asc.");
  dos::WriteLine("     These extentions will automatically be added.");
  dos::WriteLine("     Example:  C:\\RG\\MISC\\BULLET5");
}

static void SaveConfigFile(const std::string& path, bool stripped) {
  dos::TextWriter file;
  int error = file.Create(kConfigFileName);
  if (error != 0) dos::RunError(error, "CreateConfigDialogue");
  file.WriteLine(stripped ? std::string_view(path).substr(0, path.size() - 1) : path);
  file.WriteLine(Config.bulletinBase);
  file.WriteLine(FormatReal(Config.uploadPoints));
  file.WriteLine(FormatReal(Config.downloadPoints));
  file.WriteLine(FormatReal(Config.postPoints));
  error = file.Close();
  if (error != 0) dos::RunError(error, "CreateConfigDialogue");
}

void CreateConfigDialogue() {
  WriteDialogueScreen();
  dos::SetForeground(kAnswerColour);

  std::string path = ReadTextAnswer(kPathRow);
  bool stripped = !path.empty() && path.back() == '\\';
  if (stripped) {
    path.back() = ' ';
    dos::MoveCursor(kAnswerColumn, kPathRow);
    dos::WriteText(path);
  }
  Config.uploadPoints = ReadNumberAnswer(kUploadRow);
  Config.downloadPoints = ReadNumberAnswer(kDownloadRow);
  Config.postPoints = ReadNumberAnswer(kPostRow);
  // An answer that names no file is passed over, as an empty number is.
  do {
    Config.bulletinBase = ReadTextAnswer(kBulletinRow);
  } while (!NamesABulletin(Config.bulletinBase));

  SaveConfigFile(path, stripped);
  Config.usersDirectory = stripped ? path.substr(0, path.size() - 1) : path;

  for (int i = 0; i < 4; ++i) dos::WriteLine();
  WriteStatusLine(" Your configuration file is saved as STATS.CFG");
  dos::WriteLine();
}

}  // namespace topstats
