#pragma once
// `TMyArray`: the preview's pixel matrix, 16 rows by W columns of bytes, 1 = lit. The text
// renderer, the time/date/temperature frames and bitmap files all feed the preview with it.

#include "core/render/Bitmap.h"

#include <cstdint>
#include <vector>

namespace halvane::render {

class TMyArray {
  public:
    static constexpr int kRows = 16;

    TMyArray() = default;
    explicit TMyArray(int width);

    int width() const { return width_; }
    // Reads outside the matrix give 0: the transition styles read fixed column ranges that
    // narrower contents do not fill.
    std::uint8_t at(int row, int column) const {
        if (row < 0 || row >= kRows || column < 0 || column >= width_)
            return 0;
        return cells_[static_cast<std::size_t>(row) * width_ + column];
    }
    void set(int row, int column, std::uint8_t value);
    friend bool operator==(const TMyArray&, const TMyArray&) = default;

  private:
    int width_ = 0;
    std::vector<std::uint8_t> cells_;
};

// The first 16 rows of a bitmap, lit where red >= 160; `maxColumns` < 0 takes every column.
TMyArray matrixFromBitmap(const Bitmap& bitmap, int maxColumns = -1);

} // namespace halvane::render
