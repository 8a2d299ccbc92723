#include "tests/support/folder_sums.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "tests/support/scratch_dir.h"

namespace testkit {

namespace fs = std::filesystem;

namespace {

std::string Checksum(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace

FolderSums SumFolder() {
  FolderSums sums;
  for (const auto& e : fs::recursive_directory_iterator(".")) {
    std::string name = e.path().lexically_relative(".").string();
    if (e.is_symlink())
      sums[name] = "link to " + fs::read_symlink(e.path()).string();
    else if (e.is_directory())
      sums[name] = "folder";
    else
      sums[name] = Checksum(ReadFile(e.path().string()));
  }
  return sums;
}

}  // namespace testkit
