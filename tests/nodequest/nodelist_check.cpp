#include "tests/nodequest/nodelist_check.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace nqtest {

namespace {

std::vector<std::string> Split(std::string_view line, char separator) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == separator)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

bool AllDigits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Three or more groups of digits separated by single dashes: country, area
// or city, exchange, number.
bool IsPhone(const std::string& s) {
  if (s == "-Unpublished-") return true;
  std::vector<std::string> groups = Split(s, '-');
  return groups.size() >= 3 && std::all_of(groups.begin(), groups.end(), AllDigits);
}

bool IsFlag(const std::string& s) {
  static const char* const kFlags[] = {"CM",  "MO",  "LO",  "MN",   "XA",  "XB",  "XC",  "XP",
                                       "XR",  "XW",  "XX",  "V21",  "V22", "V29", "V32", "V32b",
                                       "V33", "V34", "V42", "V42b", "MNP", "H96", "HST", "H14",
                                       "H16", "MAX", "PEP", "CSP",  "ZYX", "VFC"};
  if (s.empty()) return true;    // an empty flag field is tolerated
  if (s[0] == 'U') return true;  // user flags
  return std::any_of(std::begin(kFlags), std::end(kFlags), [&](const char* f) { return s == f; });
}

}  // namespace

std::string NodelistProblem(std::string_view line) {
  if (line.find(' ') != std::string_view::npos) return "a blank in the line";
  for (char c : line)
    if (static_cast<unsigned char>(c) < 32) return "a control character in the line";
  std::vector<std::string> f = Split(line, ',');
  if (f.size() < 7) return "too few fields";
  static const char* const kKeywords[] = {"",    "Zone", "Region", "Host",
                                          "Hub", "Pvt",  "Hold",   "Down"};
  if (std::none_of(std::begin(kKeywords), std::end(kKeywords),
                   [&](const char* k) { return f[0] == k; }))
    return "unknown keyword " + f[0];
  if (!AllDigits(f[1])) return "node number " + f[1];
  for (int i : {2, 3, 4})
    if (f[static_cast<size_t>(i)].empty()) return "empty name field " + std::to_string(i + 1);
  if (!IsPhone(f[5])) return "phone " + f[5];
  static const char* const kBauds[] = {"300", "1200", "2400", "4800", "9600"};
  if (std::none_of(std::begin(kBauds), std::end(kBauds), [&](const char* b) { return f[6] == b; }))
    return "baud rate " + f[6];
  for (size_t i = 7; i < f.size(); ++i)
    if (!IsFlag(f[i])) return "flag " + f[i];
  return "";
}

}  // namespace nqtest
