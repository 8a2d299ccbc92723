// The draft entry for the nodelist (FTS-0005 format) at the end of the letter,
// with the node number still open, and the answers that format cannot hold.
//
// An entry is one line of comma-separated fields: keyword (empty for a normal
// node), node number, system name, location, sysop name, phone, speed, then
// flags. Blanks are written as "_", and a comma always starts a new field, so
// the commas of a name are left out. The names may not be empty. The phone is
// three or more groups of digits joined by single dashes: country, area,
// exchange and number, as in 1-555-555-0100.
#pragma once

#include <string>

#include "nodequest/application.h"

namespace nodequest {

// ",999,system,city_state,sysop,phone,speed and flags".
std::string NodelistLine(const NodeApplication& answers);

// The BBS phone as the entry writes it: a "." between groups as "-".
std::string NodelistPhone(const std::string& typed);

// An answer that would break the entry, and what to tell the sysop.
struct NodelistFault {
  std::string NodeApplication::*answer = nullptr;  // nullptr: the entry can be written
  const char* message = "";                        // a help line, up to 80 characters
};

// The first answer, in the order of the entry, that the entry cannot hold.
NodelistFault FindNodelistFault(const NodeApplication& answers);

}  // namespace nodequest
