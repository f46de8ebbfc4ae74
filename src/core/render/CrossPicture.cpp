/*
 * Keeps the LED states of the cross in a 48 x 48 array and renders them as text or as a picture.
 * Positions outside the cross are never stored and always read unlit, so both renderings test
 * isInsideCross first.
 */
#include "core/render/LedCanvas.h"

namespace halvane::render {

void CrossPicture::setLed(int column, int row, bool lit) {
    // Writes outside the cross, including negative or too large coordinates, are ignored, which
    // also keeps the array index in range.
    if (isInsideCross(column, row))
        leds_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = lit;
}

bool CrossPicture::lit(int column, int row) const {
    return isInsideCross(column, row) &&
           leds_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::string CrossPicture::toText() const {
    std::string out;
    // 48 characters plus a newline per line: 48 x 49 = 2352 bytes.
    out.reserve(kCrossSize * (kCrossSize + 1));
    for (int r = 0; r < kCrossSize; ++r) {
        for (int c = 0; c < kCrossSize; ++c)
            out += !isInsideCross(c, r) ? ' ' : (lit(c, r) ? '#' : '.');
        out += '\n';
    }
    return out;
}

Bitmap CrossPicture::toImage() const {
    constexpr Rgb white{255, 255, 255};
    constexpr Rgb lime{0, 255, 0};
    Bitmap image(4 * kCrossSize, 4 * kCrossSize, kBlack);
    for (int r = 0; r < kCrossSize; ++r)
        for (int c = 0; c < kCrossSize; ++c) {
            if (!isInsideCross(c, r)) {
                for (int y = 4 * r; y < 4 * r + 4; ++y)
                    for (int x = 4 * c; x < 4 * c + 4; ++x)
                        image.setPixel(x, y, white);
                continue;
            }
            // Only three rows and three columns of each 4 x 4 block are painted, leaving black at
            // its left and bottom to separate neighbouring LEDs; e.g. LED (2, 1) fills x 9..11, y
            // 4..6.
            for (int y = 4 * r; y < 4 * r + 3; ++y)
                for (int x = 4 * c + 1; x < 4 * c + 4; ++x)
                    image.setPixel(x, y, lit(c, r) ? lime : kBlack);
        }
    return image;
}

} // namespace halvane::render
