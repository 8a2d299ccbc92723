// Writing the two bulletins from the top-ten table, and the end of the run.
#pragma once

#include <string>

#include "platform/core/dosfile.h"
#include "rgtools/topstats/ranking.h"
#include "rgtools/topstats/stats_config.h"

namespace topstats {

void writeAsciiBulletin(dos::TextWriter& file, const TopTenTable& table);
void writeAnsiBulletin(dos::TextWriter& file, const TopTenTable& table);

// A bulletin that is one of the run's inputs (the configuration file or the
// user file, through a link or another spelling) would destroy it: writes
// the red message and returns true, before anything is created.
bool BulletinIsAnInput(const StatsConfig& config, const std::string& configName);

// Creates bulletinBase.ans and bulletinBase.asc, fills both and closes them,
// then writes the closing lines.
void WriteBulletins(const StatsConfig& config, const TopTenTable& table);

}  // namespace topstats
