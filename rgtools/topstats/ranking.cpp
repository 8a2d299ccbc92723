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

void offerToTopTen(TopTenTable& table, const rgtools::StatsUserRecord& user, double total,
                   int64_t recordNumber) {
  if (recordNumber == 1 || recordNumber == 2) return;
  if (std::isnan(total)) {  // ranks below every number, so never shown; counted
    ++NotANumberTotals;
    return;
  }
  int rank = 0;
  while (rank < kTopTenSlots && !(table[rank].total < total)) ++rank;
  if (rank == kTopTenSlots) return;
  for (int i = kTopTenSlots - 1; i > rank; --i) table[i] = std::move(table[i - 1]);
  RankedUser& slot = table[rank];
  slot.handle = user.handle.view();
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
    rgtools::readRecord(users, user);
    ++recordNumber;
    offerToTopTen(table, user, scoreUser(user, config), recordNumber);
  }
  rgtools::closeUserFile(users);
}

}  // namespace topstats
