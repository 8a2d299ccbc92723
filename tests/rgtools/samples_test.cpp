// The samples that ship for the Renegade tools: the list templates fit their
// width, the wide ones line up, and the made-up board's callers carry the
// levels the footer's legend names.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "rgtools/common/user_file.h"
#include "rgtools/rglist/template_fill.h"
#include "tests/support/scratch_dir.h"

namespace {

std::vector<std::string> Lines(const std::string& file) {
  std::string text = testkit::ReadFile(std::string(RGTOOLS_SAMPLES_DIR) + "/" + file);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_FALSE(lines.empty()) << file;
  return lines;
}

// A user whose every field is as wide as it can be.
rgtools::ListerUserRecord WidestUser() {
  static const std::string handle(36, 'H'), note(35, 'N'), location(30, 'L');
  rgtools::ListerUserRecord user;
  user.handle = handle;
  user.note = note;
  user.location = location;
  user.securityLevel = 255;
  user.areaCode[0] = user.areaCode[1] = user.areaCode[2] = '2';
  user.sex = 'F';
  return user;
}

// The sample templates, filled with the widest fields, stay within 80 columns.
TEST(RgListSamples, MiddleTemplateFitsEightyColumns) {
  std::string line;
  rglist::FillTemplate(Lines("listmid.ans").at(0), WidestUser(), line);
  EXPECT_LE(rglist::VisibleLength(line), 80) << line;
  for (const char* name : {"listhead.ans", "listfoot.ans"})
    for (const std::string& text : Lines(name)) EXPECT_LE(rglist::VisibleLength(text), 80) << name;
}

// The wide template has all seven field codes; filled with the widest fields,
// its row is as wide as every rule of the wide header and the footer's first.
TEST(RgListSamples, TheWideTemplateShowsAllSevenFieldsInTheHeadersColumns) {
  std::string middle = Lines("widemid.ans").at(0);
  for (const char* code : {"%UN", "%NT", "%LO", "%SL", "%AC", "%LC", "%SX"})
    EXPECT_NE(middle.find(code), std::string::npos) << code;
  std::string row;
  rglist::FillTemplate(middle, WidestUser(), row);
  const int width = rglist::VisibleLength(row);
  EXPECT_EQ(width, 127);
  for (const std::string& line : Lines("widehead.ans"))
    EXPECT_EQ(rglist::VisibleLength(line), width) << line;
  std::vector<std::string> foot = Lines("widefoot.ans");
  EXPECT_EQ(rglist::VisibleLength(foot.at(0)), width);
  for (const std::string& line : foot) EXPECT_LE(rglist::VisibleLength(line), width) << line;
}

// Every listed caller's level is one the legend of listfoot.ans explains, and
// the callers are local: one area code.
TEST(RgListSamples, TheSampleBoardsLevelsAreTheLegends) {
  std::string legend = Lines("listfoot.ans").at(1);
  std::set<int> explained;
  std::regex level(R"(\|11(\d+)\|07 )");
  for (std::sregex_iterator i(legend.begin(), legend.end(), level), end; i != end; ++i)
    explained.insert(std::stoi((*i)[1]));
  EXPECT_GE(explained.size(), 3u) << legend;
  rgtools::UserFile users;
  ASSERT_TRUE(rgtools::openUserFile(users, RGTOOLS_RELEASE_DIR "/listdemo", 512));
  rgtools::ListerUserRecord user;
  rgtools::readRecord(users, user);  // the sysop, never listed
  std::set<int> seen;
  while (!rgtools::atEnd(users)) {
    rgtools::readRecord(users, user);
    EXPECT_TRUE(explained.count(user.securityLevel)) << user.handle;
    EXPECT_EQ(std::string(user.areaCode, 3), "218") << user.handle;
    seen.insert(user.securityLevel);
  }
  EXPECT_EQ(seen, explained);  // and the legend names no level nobody has
}

}  // namespace
