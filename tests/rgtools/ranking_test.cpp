// Scoring and the top-ten table.
#include <gtest/gtest.h>

#include "rgtools/topstats/ranking.h"
#include "tests/rgtools/rg_fixtures.h"

namespace {

using rgtest::StatsUser;
using topstats::StatsConfig;
using topstats::TopTenTable;

rgtools::StatsUserRecord Record(const StatsUser& u) {
  rgtools::StatsUserRecord r;
  r.handle = u.handle;  // a view: u outlives the record
  r.uploadKb = u.uploadKb;
  r.downloadKb = u.downloadKb;
  r.publicPosts = u.publicPosts;
  return r;
}

TEST(ScoreUser, RatesAppliedToSignedAndUnsignedCounts) {
  struct Case {
    StatsUser user;
    StatsConfig rates;
    double total;
  } cases[] = {
      {{"a", 100, 40, 5}, {"", "", 1, 1, 1}, 65},
      {{"b", 0, 500, 0}, {"", "", 1, 2, 1}, -1000},
      {{"c", -10, 0, 65535}, {"", "", 1, 1, 1}, 65525},
      {{"d", 2000000000, -2000000000, 0}, {"", "", 1, 1, 0}, 4000000000.0},
      {{"e", 3, 1, 2}, {"", "", 0.5, 0.25, 0.1}, 1.5 + 0.2 - 0.25},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(topstats::scoreUser(Record(c.user), c.rates), c.total) << c.user.handle;
}

// Every user of the list scored with rates 1/0/0 (the upload count is the
// total), then the handles of the ten slots, blanks for empty ones.
std::vector<std::string> RankUploads(const std::vector<StatsUser>& users) {
  TopTenTable table;
  topstats::ClearTopTen(table);
  StatsConfig rates{"", "", 1, 0, 0};
  int64_t number = 0;
  for (const StatsUser& u : users) {
    rgtools::StatsUserRecord r = Record(u);
    topstats::offerToTopTen(table, r, topstats::scoreUser(r, rates), ++number);
  }
  std::vector<std::string> handles;
  for (const auto& slot : table) handles.push_back(slot.handle);
  return handles;
}

std::vector<std::string> Padded(std::vector<std::string> handles) {
  handles.resize(10, " ");
  return handles;
}

TEST(OfferToTopTen, TableOfSmallUserFiles) {
  struct Case {
    const char* what;
    std::vector<StatsUser> users;
    std::vector<std::string> top;
  } cases[] = {
      {"first two never ranked", {{"s1", 900}, {"s2", 800}}, {}},
      {"third and later ranked", {{"s1", 900}, {"s2", 800}, {"c", 5}, {"d", 7}}, {"d", "c"}},
      {"ties keep file order", {{"s1"}, {"s2"}, {"x", 4}, {"y", 4}, {"z", 4}}, {"x", "y", "z"}},
      {"zero and negative never ranked",
       {{"s1"}, {"s2"}, {"zero", 0}, {"neg", -3}, {"pos", 1}},
       {"pos"}},
      {"new best moves all down",
       {{"s1"}, {"s2"}, {"a", 3}, {"b", 2}, {"c", 1}, {"best", 50}},
       {"best", "a", "b", "c"}},
      {"eleven users drop the smallest, first in file",
       {{"s1"},
        {"s2"},
        {"min", 1},
        {"u2", 2},
        {"u3", 3},
        {"u4", 4},
        {"u5", 5},
        {"u6", 6},
        {"u7", 7},
        {"u8", 8},
        {"u9", 9},
        {"u10", 10},
        {"u11", 11}},
       {"u11", "u10", "u9", "u8", "u7", "u6", "u5", "u4", "u3", "u2"}},
      {"eleven users drop the smallest, last in file",
       {{"s1"},
        {"s2"},
        {"u2", 20},
        {"u3", 30},
        {"u4", 40},
        {"u5", 50},
        {"u6", 60},
        {"u7", 70},
        {"u8", 80},
        {"u9", 90},
        {"u10", 100},
        {"u11", 110},
        {"min", 1}},
       {"u11", "u10", "u9", "u8", "u7", "u6", "u5", "u4", "u3", "u2"}},
      {"equal to rank ten is not taken",
       {{"s1"},
        {"s2"},
        {"a", 9},
        {"b", 9},
        {"c", 9},
        {"d", 9},
        {"e", 9},
        {"f", 9},
        {"g", 9},
        {"h", 9},
        {"i", 9},
        {"j", 9},
        {"late", 9}},
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RankUploads(c.users), Padded(c.top)) << c.what;
}

TEST(OfferToTopTen, SlotCarriesTheRecordsCounts) {
  TopTenTable table;
  topstats::ClearTopTen(table);
  StatsUser leecher{"Leecher", 7, 3, 60000};
  rgtools::StatsUserRecord r = Record(leecher);
  topstats::offerToTopTen(table, r, 123.5, 3);
  EXPECT_EQ(table[0].handle, "Leecher");
  EXPECT_EQ(table[0].total, 123.5);
  EXPECT_EQ(table[0].uploadKb, 7);
  EXPECT_EQ(table[0].downloadKb, 3);
  EXPECT_EQ(table[0].publicPosts, 60000);
  EXPECT_EQ(table[1].handle, " ");
  EXPECT_EQ(table[1].total, 0);
}

}  // namespace
