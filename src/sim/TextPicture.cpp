/*
 * Rebuilds the pictures of text items from their bitmap item frames. assembleTextPictures groups
 * consecutive frames, concatenates their content, derives the row count from the size of each
 * group's first frame and hands the bytes to decodePackedFrames, which unpacks them into a
 * row-major grid of lit pixels that asciiRows prints.
 */
#include "sim/TextPicture.h"

#include <cmath>

namespace halvane::sim {

std::vector<std::string> TextPicture::asciiRows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row.push_back(lit(x, y) ? '#' : '.');
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// A frame of H-pixel rows is 3H pixels wide: 3H/8 byte columns of H bytes.
int rowsOfFrameSize(std::size_t frameBytes) {
    // Solves 3H*H/8 = bytes for H and rounds to the nearest whole row: a 96-byte frame gives
    // sqrt(256) = 16 rows, 48 pixels wide, 6 byte columns of 16 bytes.
    return static_cast<int>(std::lround(std::sqrt(static_cast<double>(frameBytes) * 8.0 / 3.0)));
}

} // namespace

TextPicture decodePackedFrames(Bytes packed, int height) {
    TextPicture picture;
    picture.height = height;
    // Only whole columns are decoded: 100 bytes at height 16 give 6 columns and the last 4 bytes
    // are dropped; a height of 0 gives an empty picture.
    int columns = height > 0 ? static_cast<int>(packed.size()) / height : 0;
    picture.width = columns * 8;
    picture.pixels.assign(
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(height), false);
    for (int c = 0; c < columns; ++c)
        for (int y = 0; y < height; ++y) {
            // Column-major: column c's bytes are height apart, so byte c*height+y is row y of that
            // column.
            std::uint8_t byte = packed[static_cast<std::size_t>(c * height + y)];
            // Bit 0 tests 0x80, the leftmost of the column's eight pixels, at x = c*8.
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (0x80 >> bit))
                    picture.pixels[static_cast<std::size_t>(y) *
                                       static_cast<std::size_t>(picture.width) +
                                   static_cast<std::size_t>(c * 8 + bit)] = true;
        }
    picture.packed = std::move(packed);
    return picture;
}

std::vector<TextPicture> assembleTextPictures(const std::vector<ItemFrame>& items) {
    struct Group {
        std::uint8_t sequence;
        std::uint8_t lastKind;
        std::uint8_t lastSequence;
        std::vector<const ItemFrame*> frames;
    };
    std::vector<Group> groups;
    for (const ItemFrame& item : items) {
        // Empty frames are skipped as well, since the group's first frame sets the picture's
        // height.
        if (!item.isBitmapFrame() || item.content.empty())
            continue;
        Group* current = groups.empty() ? nullptr : &groups.back();
        // A frame joins the current group when it repeats the last frame's sequence and kind, or
        // is an F7 right after an F6 with the next sequence, which wraps from 255 to 0: F6 seq 4,
        // F6 seq 4, F7 seq 5 make one picture numbered 4.
        bool continues =
            current &&
            ((item.sequence == current->lastSequence && item.kind == current->lastKind) ||
             (item.kind == 0xF7 && current->lastKind == 0xF6 &&
              item.sequence == static_cast<std::uint8_t>(current->lastSequence + 1)));
        if (!continues) {
            groups.push_back({item.sequence, item.kind, item.sequence, {}});
            current = &groups.back();
        }
        current->lastKind = item.kind;
        current->lastSequence = item.sequence;
        current->frames.push_back(&item);
    }

    std::vector<TextPicture> pictures;
    for (const Group& group : groups) {
        Bytes packed;
        for (const ItemFrame* frame : group.frames)
            packed.insert(packed.end(), frame->content.begin(), frame->content.end());
        TextPicture picture = decodePackedFrames(
            std::move(packed), rowsOfFrameSize(group.frames.front()->content.size()));
        picture.sequence = group.sequence;
        picture.frames = static_cast<int>(group.frames.size());
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace halvane::sim
