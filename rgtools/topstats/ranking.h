// Scoring the users and keeping the ten best, best first.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rgtools/common/user_file.h"
#include "rgtools/topstats/stats_config.h"

namespace topstats {

struct RankedUser {
  std::string handle = " ";
  double total = 0;
  int32_t uploadKb = 0;
  int32_t downloadKb = 0;
  int32_t publicPosts = 0;
};

constexpr int kTopTenSlots = 10;

// Slot 0 is rank 1. Totals never increase towards rank 10.
using TopTenTable = std::array<RankedUser, kTopTenSlots>;

extern TopTenTable TopTen;
// Ranked records whose total is not a number (rates so large that the
// products overflow): they rank lowest and never appear. Cleared with the
// table.
extern int64_t NotANumberTotals;

void ClearTopTen(TopTenTable& table);
double scoreUser(const rgtools::StatsUserRecord& user, const StatsConfig& config);
// recordNumber counts from 1; the first two records are never ranked, nor
// is a total that is not a number (counted in NotANumberTotals).
void offerToTopTen(TopTenTable& table, const rgtools::StatsUserRecord& user, double total,
                   int64_t recordNumber);
// One pass over the open user file into the table; closes the file.
void ScanUsers(rgtools::UserFile& users, const StatsConfig& config, TopTenTable& table);

}  // namespace topstats
