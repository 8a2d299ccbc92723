// Writing the two bulletins from the top-ten table, and the end of the run.
#pragma once

#include "platform/core/dosfile.h"
#include "rgtools/topstats/ranking.h"
#include "rgtools/topstats/stats_config.h"

namespace topstats {

void writeAsciiBulletin(dos::TextWriter& file, const TopTenTable& table);
void writeAnsiBulletin(dos::TextWriter& file, const TopTenTable& table);

// Creates bulletinBase.ans and bulletinBase.asc, fills both and closes them,
// then writes the closing lines.
void WriteBulletins(const StatsConfig& config, const TopTenTable& table);

}  // namespace topstats
