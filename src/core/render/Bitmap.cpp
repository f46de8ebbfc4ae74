/*
 * Builds a width × height bitmap set to one colour and can repaint every pixel with another.
 */
#include "core/render/Bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace halvane::render {

Bitmap::Bitmap(int width, int height, Rgb fill) : width_(width), height_(height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("bitmap size must not be negative");
    // Both sizes are widened to size_t before multiplying, so the pixel count cannot overflow int.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Bitmap::fill(Rgb colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour);
}

} // namespace halvane::render
