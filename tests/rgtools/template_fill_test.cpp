// Filling the middle template: field codes, fill characters, visible lengths.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "rgtools/rglist/template_fill.h"

namespace {

using rgtools::ListerUserRecord;

std::string Fill(size_t n) { return std::string(n, '\xFA'); }

// A record's texts are views; the texts of the cases stay for the whole run.
std::string_view Kept(std::string text) {
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

ListerUserRecord BaseUser() {
  ListerUserRecord u;
  u.handle = "Qoz";
  u.location = "Boise, ID";
  u.phone = "208-555-1212";
  u.areaCode[0] = '2', u.areaCode[1] = '0', u.areaCode[2] = '8';
  u.lastCallTime = 946684800;
  u.note = "hi";
  u.sex = 'M';
  u.securityLevel = 5;
  return u;
}

TEST(FillTemplate, TableOfTemplatesAndRecords) {
  struct Case {
    const char* what;
    std::string middle;
    void (*change)(ListerUserRecord&);
    std::string line;
  } cases[] = {
      {"codes and an unknown one", "%UN %SL %XY", nullptr,
       "Qoz" + Fill(34) + " 5" + Fill(2) + " %XY"},
      {"trailing %U copied", "end %U", nullptr, "end %U"},
      {"lone % at the end", "100%", nullptr, "100%"},
      {"codes next to each other", "%UN%SL%SX", nullptr, "Qoz" + Fill(34) + "5" + Fill(2) + "M"},
      {"% before a code", "%%AC", nullptr, "%208"},
      {"codes are case-sensitive", "%un %Sl", nullptr, "%un %Sl"},
      {"empty template", "", nullptr, ""},
      {"date and sex", "[%LC] %SX", nullptr, "[01/01/00] M"},
      {"note and location", "%NT|%LO", nullptr, "hi" + Fill(34) + "|Boise, ID" + Fill(22)},
      {"handle with a colour code", "%UN",
       [](ListerUserRecord& u) { u.handle = Kept(std::string("|09").append(33, 'a')); },
       std::string("|09").append(33, 'a') + Fill(4)},
      {"handle of 36", "%UN", [](ListerUserRecord& u) { u.handle = Kept(std::string(36, 'h')); },
       std::string(36, 'h') + Fill(1)},
      {"handle of 37", "%UN|", [](ListerUserRecord& u) { u.handle = Kept(std::string(37, 'h')); },
       std::string(37, 'h') + "|"},
      {"handle of 50 written whole", "%UN",
       [](ListerUserRecord& u) { u.handle = Kept(std::string(50, 'h')); }, std::string(50, 'h')},
      {"location of 37", "%LO",
       [](ListerUserRecord& u) { u.location = Kept(std::string(37, 'l')); }, std::string(37, 'l')},
      {"location of 30", "%LO",
       [](ListerUserRecord& u) { u.location = Kept(std::string(30, 'l')); },
       std::string(30, 'l') + Fill(1)},
      {"note of 35", "%NT", [](ListerUserRecord& u) { u.note = Kept(std::string(35, 'n')); },
       std::string(35, 'n') + Fill(1)},
      {"empty handle", "%UN", [](ListerUserRecord& u) { u.handle = ""; }, Fill(37)},
      {"level 42", "%SL", [](ListerUserRecord& u) { u.securityLevel = 42; }, "42" + Fill(1)},
      {"level 255", "%SL", [](ListerUserRecord& u) { u.securityLevel = 255; }, "255"},
      {"level 0", "%SL", [](ListerUserRecord& u) { u.securityLevel = 0; }, "0" + Fill(2)},
      {"level 100", "%SL", [](ListerUserRecord& u) { u.securityLevel = 100; }, "100"},
      {"phone whose length byte is 0", "(%AC)",
       [](ListerUserRecord& u) {
         u.phone = "";
         u.areaCode[0] = '9', u.areaCode[1] = '0', u.areaCode[2] = '2';
       },
       "(902)"},
      {"area code bytes as stored", "%AC",
       [](ListerUserRecord& u) { u.areaCode[0] = 0, u.areaCode[1] = '\xFE', u.areaCode[2] = 'x'; },
       std::string("\0\xFEx", 3)},
      {"codes in the template are not fields", "|15%UN", nullptr, "|15Qoz" + Fill(34)},
  };
  for (const Case& c : cases) {
    ListerUserRecord user = BaseUser();
    if (c.change) c.change(user);
    std::string line;
    rglist::FillTemplate(c.middle, user, line);
    EXPECT_EQ(line, c.line) << c.what;
  }
}

TEST(VisibleLength, OnlyCodesZeroToNineteenWithinTheText) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {
      {"", 0},     {"plain", 5}, {"|09", 0},       {"|19x", 1}, {"|20x", 4},   {"|0", 2},
      {"ab|1", 4}, {"|1x", 3},   {"|00|15|07", 0}, {"||01", 1}, {"|091|1", 3}, {"a|x09", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(rglist::VisibleLength(c.text), c.length) << c.text;
}

}  // namespace
