#pragma once
// Pictures of the text items as the sign shows them, put back together from their bitmap
// frames.

#include "core/render/Bitmap.h"
#include "sim/ReceivedFrame.h"

#include <string>
#include <vector>

namespace halvane::sim {

struct TextPicture {
    std::uint8_t sequence = 0; // of the first frame group
    int frames = 0;
    int width = 0;
    int height = 0;
    Bytes packed;          // the frames' content bytes, concatenated
    render::Bitmap bitmap; // lit pixels pure red, the rest black

    bool lit(int x, int y) const { return bitmap.isLit(x, y); }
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
