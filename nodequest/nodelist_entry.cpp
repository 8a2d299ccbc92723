#include "nodequest/nodelist_entry.h"

#include <string>
#include <vector>

namespace nodequest {

namespace {

constexpr size_t kPhoneGroups = 3;  // country, area and number at the least

std::string WithoutCommas(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ',') out += c;
  return out;
}

// A name field of the entry holds nothing when it is all commas and blanks.
bool EmptyInEntry(const std::string& name) {
  return name.find_first_not_of(", ") == std::string::npos;
}

// The groups between the dashes, empty ones included.
std::vector<std::string> PhoneGroups(const std::string& phone) {
  std::vector<std::string> groups(1);
  for (char c : phone) {
    if (c == '-')
      groups.emplace_back();
    else
      groups.back() += c;
  }
  return groups;
}

const char* PhoneFault(const std::string& typed) {
  const std::string phone = NodelistPhone(typed);
  if (phone.find_first_of("Ee") != std::string::npos)
    return " The nodelist takes only digits and dashes: no E in the BBS phone number";
  size_t filled = 0;
  bool gap = false;
  for (const std::string& group : PhoneGroups(phone)) {
    if (group.empty())
      gap = true;
    else
      ++filled;
  }
  if (filled == 0 || (filled == 1 && gap))  // "1-": the prefix the form starts with
    return " Enter your BBS phone number after the country code, such as 1-555-555-0100";
  if (gap) return " A dash or a point with no digits beside it: write it as 1-555-555-0100";
  if (filled < kPhoneGroups)
    return " Enter the BBS phone with country and area code, such as 1-555-555-0100";
  return nullptr;
}

}  // namespace

std::string NodelistPhone(const std::string& typed) {
  std::string phone = typed;
  for (char& c : phone)
    if (c == '.') c = '-';
  return phone;
}

std::string NodelistLine(const NodeApplication& a) {
  std::string line = ",999," + WithoutCommas(a.bbs_name) + "," + WithoutCommas(a.city) + "_" +
                     WithoutCommas(a.state) + "," + WithoutCommas(a.sysop_name) + "," +
                     NodelistPhone(a.bbs_phone) + "," + a.modem_flags + "," + a.mailer_flags;
  for (char& c : line)
    if (c == ' ') c = '_';
  return line;
}

NodelistFault FindNodelistFault(const NodeApplication& a) {
  if (EmptyInEntry(a.bbs_name))
    return {&NodeApplication::bbs_name,
            " Enter the BBS name: the nodelist cannot list a system without one"};
  if (EmptyInEntry(a.sysop_name))
    return {&NodeApplication::sysop_name,
            " Enter the SysOp's name: the nodelist cannot list a system without one"};
  if (const char* message = PhoneFault(a.bbs_phone)) return {&NodeApplication::bbs_phone, message};
  return {};
}

}  // namespace nodequest
