// The three built-in tunes: HSC-Tracker modules compiled from the tune sources
// in glixmag/content/tunes/ into one constant block, in this order: Revenge,
// Illusions, EmptyNest. Each module is stored at an even length (fill bytes
// after it); the music kit reads a module in place, nothing copies or changes it.
#pragma once

#include <cstdint>

namespace glix {

// One module in the block.
struct TuneImage {
  const uint8_t* address;  // TuneBlock + offset
  uint32_t offset;         // in TuneBlock
  uint32_t bytes;          // module length, without the fill
  uint32_t stored;         // bytes taken in the block (even)
};

extern const uint8_t TuneBlock[];
extern const uint32_t TuneBlockBytes;

extern const TuneImage TuneRevenge;
extern const TuneImage TuneIllusions;
extern const TuneImage TuneEmptyNest;

}  // namespace glix
