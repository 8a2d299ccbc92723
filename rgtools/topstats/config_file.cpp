#include <string>

#include "platform/core/console.h"
#include "platform/core/runtime.h"
#include "rgtools/common/status_line.h"
#include "rgtools/topstats/config.h"
#include "rgtools/topstats/real_text.h"
#include "rgtools/topstats/stats_config.h"

namespace topstats {

using rgtools::WriteStatusLine;

constexpr int kErrorColour = 12;  // light red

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

bool ReadConfigFile(const std::string& name) {
  WriteStatusLine(" Opening Configuration File...");
  dos::TextReader file;
  if (file.Open(name) != 0) {
    dos::SetForeground(kErrorColour);
    dos::WriteLine();
    dos::WriteText("Unable to open config file ");
    dos::WriteLine(name);
    dos::WriteLine();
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

}  // namespace topstats
