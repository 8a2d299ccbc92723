#include "rgtools/topstats/bulletins.h"

#include <string>

#include "platform/core/console.h"
#include "platform/core/pc_colours.h"
#include "platform/core/runtime.h"
#include "rgtools/common/status_line.h"
#include "rgtools/common/user_file.h"
#include "rgtools/topstats/bulletin_rows.h"

namespace topstats {

constexpr int kClosingColour = dos::kWhite;
constexpr int kErrorColour = dos::kLightRed;

bool BulletinIsAnInput(const StatsConfig& config, const std::string& configName) {
  const std::string inputs[] = {configName, rgtools::UsersDatPath(config.usersDirectory)};
  for (const char* extension : {".ans", ".asc"}) {
    std::string bulletin = config.bulletinBase + extension;
    for (const std::string& input : inputs) {
      if (!dos::SameFile(bulletin, input)) continue;
      dos::SetForeground(kErrorColour);
      dos::WriteLine();
      dos::WriteLine("The bulletin would overwrite an input file:");
      dos::WriteLine("  " + bulletin);
      dos::WriteLine();
      return true;
    }
  }
  return false;
}

void writeAsciiBulletin(dos::TextWriter& file, const TopTenTable& table) {
  for (int line = 1; line <= kHeadLines; ++line) file.WriteLine(AsciiHeadLine(line));
  for (int rank = 1; rank <= kTopTenSlots; ++rank) file.WriteLine(AsciiRow(rank, table[rank - 1]));
  file.WriteLine(AsciiFootLine());
}

void writeAnsiBulletin(dos::TextWriter& file, const TopTenTable& table) {
  for (int line = 1; line <= kHeadLines; ++line) file.WriteLine(AnsiHeadLine(line));
  for (int rank = 1; rank <= kTopTenSlots; ++rank) file.WriteLine(AnsiRow(rank, table[rank - 1]));
  file.WriteLine(AnsiFootLine());
}

static void CreateBulletin(dos::TextWriter& file, const std::string& name) {
  int error = file.Create(name);
  if (error != 0) dos::RunError(error, "WriteBulletins");
}

// Both bulletins take their places, or neither does: ANSI and plain callers
// never see different top tens.
static void CloseBulletins(dos::TextWriter& ansi, dos::TextWriter& ascii) {
  int error = dos::CloseTogether(ansi, ascii);
  if (error != 0) dos::RunError(error, "WriteBulletins");
}

void WriteBulletins(const StatsConfig& config, const TopTenTable& table) {
  rgtools::WriteStatusLine(" Creating ASCII Bulletin: " + config.bulletinBase + ".asc...");
  dos::TextWriter ansi, ascii;
  CreateBulletin(ansi, config.bulletinBase + ".ans");
  CreateBulletin(ascii, config.bulletinBase + ".asc");
  writeAsciiBulletin(ascii, table);
  rgtools::WriteStatusLine(" Creating ANSi Bulletin: " + config.bulletinBase + ".ans...");
  writeAnsiBulletin(ansi, table);
  CloseBulletins(ansi, ascii);

  dos::SetForeground(kClosingColour);
  dos::WriteLine();
  dos::WriteLine("Stats successfully created.  Top ten tallied by Qoz for [GLiX] InC.");
  dos::WriteLine();
}

}  // namespace topstats
