// topstats: the top-ten users bulletin generator for a Renegade BBS.
#pragma once

#include <string>
#include <vector>

namespace topstats {

// The program: banner, then usage, help, the configuration dialogue, or a run
// from the configuration file named by the first argument.
void TopStatsMain(const std::vector<std::string>& args);

void WriteBanner();
void WriteUsageHint();
void WriteHelp();

}  // namespace topstats
