// Creating the configuration file by questions, and reading one.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/dosfile.h"

namespace topstats {

constexpr std::string_view kConfigFileName = "stats.cfg";

// The /C dialogue: five answers, then "stats.cfg" in the current directory.
void CreateConfigDialogue();

// Reads the named configuration file into Config. On failure writes its red
// message and returns false.
bool ReadConfigFile(const std::string& name);

// True when the bulletin name has a file name after its folders: not empty,
// not blank, not ending in a separator (which would write the hidden files
// ".asc" and ".ans").
bool NamesABulletin(std::string_view bulletin_base);

// A configuration read whose bulletin name is no name: writes the red
// message and returns false.
bool CheckBulletinName(const std::string& name);

// The next number of a text file: blank lines and blanks skipped, the rest
// of its line skipped after it; 0 at the end of the file; run-time error 106
// when it is not well formed.
double ReadNumberLine(dos::TextReader& file);

}  // namespace topstats
