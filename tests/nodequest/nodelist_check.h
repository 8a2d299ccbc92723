// A checker of nodelist entries in the FidoNet nodelist format (FTS-0005):
// comma-separated fields, keyword, number, system name, location, sysop,
// phone, baud rate, then flags; blanks written as "_"; the names not empty;
// the phone three or more groups of digits joined by single dashes.
#pragma once

#include <string>
#include <string_view>

namespace nqtest {

// "" when the line is a well-formed entry, else what is wrong with it.
std::string NodelistProblem(std::string_view line);

}  // namespace nqtest
