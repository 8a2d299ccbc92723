// The application letter to the network coordinator: the applicant's answers,
// ending with a draft entry for the nodelist (nodelist_entry.h).
#pragma once

#include <string>

#include "nodequest/application.h"

namespace nodequest {

// The second word of the sysop's name, without the characters a file name
// cannot hold and without leading dots (no hidden letter), cut to 8
// characters, and ".App"; "NewUser.App" when nothing is left of it.
std::string LetterFileName(const std::string& sysop_name);

// Writes the 21 lines of the letter, replacing a letter of the same name,
// and returns the letter's name.
std::string WriteApplicationLetter();

}  // namespace nodequest
