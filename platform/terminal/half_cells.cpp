#include "platform/terminal/half_cells.h"

namespace dos {

namespace {

// Tallies the entries of a region and picks the one that scores highest.
class EntryScore {
 public:
  explicit EntryScore(const std::array<uint32_t, 256>& in_picture) : in_picture_(in_picture) {}

  void Add(const Picture& p, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = &p.pixels[static_cast<size_t>(y * p.width)];
      for (int x = x0; x < x1; ++x) {
        const uint8_t e = row[x];
        if (count_[e]++ == 0) seen_[n_++] = e;
      }
    }
  }

  uint8_t Winner() {
    uint8_t best = n_ ? seen_[0] : 0;
    for (int i = 1; i < n_; ++i) {
      const uint8_t e = seen_[i];
      // count[e] / picture[e] > count[best] / picture[best], in integers.
      if (uint64_t{count_[e]} * in_picture_[best] > uint64_t{count_[best]} * in_picture_[e])
        best = e;
    }
    for (int i = 0; i < n_; ++i) count_[seen_[i]] = 0;
    n_ = 0;
    return best;
  }

 private:
  const std::array<uint32_t, 256>& in_picture_;
  std::array<uint32_t, 256> count_{};
  std::array<uint8_t, 256> seen_{};
  int n_ = 0;
};

}  // namespace

void ChooseCellEntries(const Picture& p, CellEntries& out) {
  std::array<uint32_t, 256> in_picture{};
  for (uint8_t e : p.pixels) ++in_picture[e];
  EntryScore halves(in_picture), wholes(in_picture);
  for (int row = 0; row < kRows; ++row) {
    const int y0 = row * 2 * p.height / kHalfRows;
    const int ym = (row * 2 + 1) * p.height / kHalfRows;
    const int y1 = (row * 2 + 2) * p.height / kHalfRows;
    for (int col = 0; col < kColumns; ++col) {
      const int x0 = col * p.width / kColumns, x1 = (col + 1) * p.width / kColumns;
      const size_t up = static_cast<size_t>(row * 2 * kColumns + col);
      halves.Add(p, x0, x1, y0, ym);
      out.halves[up] = halves.Winner();
      halves.Add(p, x0, x1, ym, y1);
      out.halves[up + kColumns] = halves.Winner();
      wholes.Add(p, x0, x1, y0, y1);
      out.wholes[static_cast<size_t>(row * kColumns + col)] = wholes.Winner();
    }
  }
}

const CellEntries& CellEntryCache::For(const Picture& p) {
  if (kept_ && p.pixels_id.value != 0 && p.pixels_id.value == pixels_id_) return entries_;
  if (!kept_ || p.width != width_ || p.height != height_ || p.pixels != pixels_) {
    ChooseCellEntries(p, entries_);
    pixels_ = p.pixels;
  }
  pixels_id_ = p.pixels_id.value;
  width_ = p.width;
  height_ = p.height;
  kept_ = true;
  return entries_;
}

}  // namespace dos
