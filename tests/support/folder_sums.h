// Checksums of a whole folder, to show that a run left every file as it was:
// one comparison of two of them finds a changed, added or lost file, a
// temporary one left behind included.
#pragma once

#include <map>
#include <string>

namespace testkit {

// Relative path -> a 64-bit FNV-1a checksum of the file's bytes in hex, or
// "link to TARGET" for a symbolic link and "folder" for a folder; everything
// under the current folder.
using FolderSums = std::map<std::string, std::string>;
FolderSums SumFolder();

}  // namespace testkit
