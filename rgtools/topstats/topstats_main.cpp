#include "rgtools/topstats/topstats_main.h"

#include "platform/core/console.h"
#include "platform/core/cp437.h"
#include "rgtools/common/status_line.h"
#include "rgtools/common/user_file.h"
#include "rgtools/topstats/bulletins.h"
#include "rgtools/topstats/config.h"
#include "rgtools/topstats/ranking.h"
#include "rgtools/topstats/stats_config.h"

namespace topstats {

using dos::operator""_cp;

constexpr int kWhite = 15, kDarkGrey = 8, kLightGrey = 7, kLightRed = 12;

void WriteBanner() {
  dos::ClearScreen();
  dos::SetForeground(kWhite);
  dos::WriteText(" Renegade 10-05-96  ");
  dos::SetForeground(kDarkGrey);
  dos::WriteText("■"_cp);
  dos::SetForeground(kWhite);
  dos::WriteText("  Top Users Statistics Calculator  ");
  dos::SetForeground(kDarkGrey);
  dos::WriteText("■"_cp);
  dos::SetForeground(kWhite);
  dos::WriteLine("  [GLiX] o6-96");
  dos::WriteLine("          Coded by Qoz, who would rather be counting your uploads");
  dos::WriteLine();
}

void WriteUsageHint() {
  rgtools::WriteStatusLine(" No parameters were specified on the commandline.");
  dos::SetForeground(kLightGrey);
  dos::WriteLine("     Type TOPSTATS.EXE /? for more information.");
  dos::WriteLine();
}

void WriteHelp() {
  rgtools::WriteStatusLine(" Help for you:");
  dos::WriteLine();
  dos::SetForeground(kLightGrey);
  dos::WriteLine("    Usage of this program:");
  dos::WriteLine("     Type TOPSTATS.EXE STATS.CFG where STATS.CFG is the name of your");
  dos::WriteLine("      configuration file.");
  dos::WriteLine("     Type TOPSTATS.EXE /C to create your configuration file.");
  dos::WriteLine();
}

// Rates so large that totals overflow rank nobody: the sysop is told, and
// the bulletins are written with the users that have a total.
static void WriteNotANumberNote() {
  dos::SetForeground(kLightRed);
  dos::WriteLine();
  dos::WriteLine(std::to_string(NotANumberTotals) +
                 " users have a total that is not a number and are not ranked:");
  dos::WriteLine("  the rates are too large. Check lines 3 to 5 of the config file.");
  dos::WriteLine();
}

static bool IsHelpSwitch(const std::string& a) { return a == "/?" || a == "-?" || a == "?"; }

static bool IsConfigSwitch(const std::string& a) {
  return a == "/c" || a == "/C" || a == "-C" || a == "-c";
}

// Configuration read, user file open: rank the users and write the bulletins.
static void RunFromConfigFile(const std::string& name) {
  if (!ReadConfigFile(name) || !CheckBulletinName(name)) return;
  rgtools::WriteStatusLine(" Opening the Renegade 04-05 Users File (USERS.DAT)...");
  rgtools::UserFile users;
  if (!rgtools::openUserFile(users, Config.usersDirectory, rgtools::kStatsRecordSize)) {
    dos::SetForeground(kLightRed);
    dos::WriteLine();
    dos::WriteLine("Unable to open the RG users file:");
    dos::WriteLine("  " + rgtools::UsersDatPath(Config.usersDirectory));
    dos::WriteLine();
    return;
  }
  if (BulletinIsAnInput(Config, name)) return;
  ScanUsers(users, Config, TopTen);
  if (NotANumberTotals > 0) WriteNotANumberNote();
  WriteBulletins(Config, TopTen);
}

void TopStatsMain(const std::vector<std::string>& args) {
  Config = StatsConfig{};
  ClearTopTen(TopTen);
  WriteBanner();
  if (args.empty()) {
    WriteUsageHint();
  } else if (IsHelpSwitch(args[0])) {
    WriteHelp();
  } else if (IsConfigSwitch(args[0])) {
    CreateConfigDialogue();
  } else {
    RunFromConfigFile(args[0]);
  }
}

}  // namespace topstats
