/*
 * Builds the 16-row byte matrix that the preview draws from. The constructor allocates a zeroed,
 * row-major buffer. set() writes one cell and ignores positions outside the matrix.
 * matrixFromBitmap copies each bitmap pixel's lit state as 1 or 0 into a matrix of the requested
 * width.
 */
#include "core/render/PixelMatrix.h"

#include <algorithm>

namespace halvane::render {

// A negative width becomes 0, so cells_ stays empty and every later set() or at() falls outside
// the matrix.
TMyArray::TMyArray(int width)
    : width_(std::max(0, width)), cells_(static_cast<std::size_t>(width_) * kRows, 0) {}

void TMyArray::set(int row, int column, std::uint8_t value) {
    if (row >= 0 && row < kRows && column >= 0 && column < width_)
        cells_[static_cast<std::size_t>(row) * width_ + column] = value;
}

TMyArray matrixFromBitmap(const Bitmap& bitmap, int maxColumns) {
    const int width = maxColumns < 0 ? bitmap.width() : maxColumns;
    TMyArray matrix(width);
    for (int r = 0; r < TMyArray::kRows; ++r)
        for (int c = 0; c < width; ++c)
            matrix.set(r, c, bitmap.isLit(c, r) ? 1 : 0);
    return matrix;
}

} // namespace halvane::render
