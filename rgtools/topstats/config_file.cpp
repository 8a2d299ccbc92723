#include <string>

#include "platform/core/console.h"
#include "platform/core/pc_colours.h"
#include "platform/core/runtime.h"
#include "rgtools/common/status_line.h"
#include "rgtools/topstats/config.h"
#include "rgtools/topstats/real_text.h"
#include "rgtools/topstats/stats_config.h"

namespace topstats {

using rgtools::WriteStatusLine;

constexpr int kErrorColour = dos::kLightRed;

StatsConfig Config;

double ReadNumberLine(dos::TextReader& file) {
  std::string line;
  std::string_view token;
  while (file.ReadLine(line)) {
    if (!FirstToken(line, token)) continue;
    double value = 0;
    if (!ParseReal(token, value)) dos::RunError(dos::kErrBadNumber, "ReadConfigFile");
    return value;
  }
  return 0;
}

// A message about the configuration file, in light red between empty lines:
// the text, then the file's name on the same line.
static void WriteConfigMessage(std::string_view text, const std::string& name) {
  dos::SetForeground(kErrorColour);
  dos::WriteLine();
  dos::WriteText(text);
  dos::WriteLine(name);
  dos::WriteLine();
}

bool ReadConfigFile(const std::string& name) {
  WriteStatusLine(" Opening Configuration File...");
  dos::TextReader file;
  if (file.Open(name) != 0) {
    WriteConfigMessage("Unable to open config file ", name);
    return false;
  }
  WriteStatusLine(" Gathering information from Configuration File...");
  Config = StatsConfig{};
  if (!file.ReadLine(Config.usersDirectory)) Config.usersDirectory.clear();
  if (!file.ReadLine(Config.bulletinBase)) Config.bulletinBase.clear();
  Config.uploadPoints = ReadNumberLine(file);
  Config.downloadPoints = ReadNumberLine(file);
  Config.postPoints = ReadNumberLine(file);
  file.Close();
  return true;
}

bool NamesABulletin(std::string_view bulletin_base) {
  size_t leaf = bulletin_base.find_last_of("/\\");
  std::string_view name =
      leaf == std::string_view::npos ? bulletin_base : bulletin_base.substr(leaf + 1);
  return name.find_first_not_of(" \t") != std::string_view::npos;
}

bool CheckBulletinName(const std::string& name) {
  if (NamesABulletin(Config.bulletinBase)) return true;
  WriteConfigMessage("No bulletin name on line 2 of config file ", name);
  return false;
}

}  // namespace topstats
