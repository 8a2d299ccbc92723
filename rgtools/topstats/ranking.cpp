#include "rgtools/topstats/ranking.h"

#include <cmath>

#include "rgtools/common/status_line.h"

namespace topstats {

TopTenTable TopTen;
int64_t NotANumberTotals = 0;

void ClearTopTen(TopTenTable& table) {
  for (RankedUser& slot : table) slot = RankedUser{};
  NotANumberTotals = 0;
}

double scoreUser(const rgtools::StatsUserRecord& user, const StatsConfig& config) {
  double uploads = static_cast<double>(user.uploadKb) * config.uploadPoints;
  double posts = static_cast<double>(user.publicPosts) * config.postPoints;
  double downloads = static_cast<double>(user.downloadKb) * config.downloadPoints;
  return (uploads + posts) - downloads;
}

// Whether a total takes a place from the slot's: ties keep the earlier user.
static bool Beats(double total, const RankedUser& slot) { return slot.total < total; }

void offerToTopTen(TopTenTable& table, const rgtools::StatsUserRecord& user, double total,
                   int64_t recordNumber) {
  if (recordNumber == 1 || recordNumber == 2) return;
  if (std::isnan(total)) {  // ranks below every number, so never shown; counted
    ++NotANumberTotals;
    return;
  }
  if (!Beats(total, table[kTopTenSlots - 1])) return;  // most users: nothing to move or copy
  int rank = 0;
  while (rank < kTopTenSlots - 1 && !Beats(total, table[rank])) ++rank;
  for (int i = kTopTenSlots - 1; i > rank; --i) table[i] = std::move(table[i - 1]);
  RankedUser& slot = table[rank];
  slot.handle = user.handle;
  slot.total = total;
  slot.uploadKb = user.uploadKb;
  slot.downloadKb = user.downloadKb;
  slot.publicPosts = user.publicPosts;
}

void ScanUsers(rgtools::UserFile& users, const StatsConfig& config, TopTenTable& table) {
  ClearTopTen(table);
  rgtools::WriteStatusLine(" Searching for the Top 10 Users...");
  int64_t recordNumber = 0;
  rgtools::restartUserFile(users);
  rgtools::StatsUserRecord user;
  while (!rgtools::atEnd(users)) {
    // The handle is a view of the record: copied only for a user who ranks.
    rgtools::readRecord(users, user);
    ++recordNumber;
    offerToTopTen(table, user, scoreUser(user, config), recordNumber);
  }
  rgtools::closeUserFile(users);
}

}  // namespace topstats
