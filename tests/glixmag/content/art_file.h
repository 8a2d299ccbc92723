// Reads the screen art files of glixmag/content/screens/ for the tests, by the
// rules the art format states (written apart from the cruncher's reader, so
// that a test compares two readings of the same art).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glix::testing {

struct ArtCell {
  uint8_t ch;
  uint8_t attr;
};

struct ArtFile {
  std::string name;
  // rows[r][c], 80 cells a row; nullopt where the art draws nothing.
  std::vector<std::array<std::optional<ArtCell>, 80>> rows;
};

// The art file at `path`; a failed test and an empty result when it cannot be read.
ArtFile ReadArtFile(const std::string& path);

}  // namespace glix::testing
