#pragma once
// Pictures of the text items as the sign shows them, put back together from their bitmap
// frames.

#include "sim/ReceivedFrame.h"

#include <string>
#include <vector>

namespace halvane::sim {

struct TextPicture {
    std::uint8_t sequence = 0; // of the first frame group
    int frames = 0;
    int width = 0;
    int height = 0;
    Bytes packed;             // the frames' content bytes, concatenated
    std::vector<bool> pixels; // row by row, true where lit

    bool lit(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // One text row per pixel row: '#' lit, '.' dark.
    std::vector<std::string> asciiRows() const;
};

// Groups the bitmap frames of a program's item list into pictures: the frames of one sequence
// number with kind F5, or a group of F6 frames together with the F7 frames of the next number.
std::vector<TextPicture> assembleTextPictures(const std::vector<ItemFrame>& items);

// Decodes the packed stream: byte columns left to right, each column top to bottom, bit 7 the
// leftmost pixel.
TextPicture decodePackedFrames(Bytes packed, int height);

} // namespace halvane::sim
