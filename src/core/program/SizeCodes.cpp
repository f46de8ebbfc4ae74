/*
 * Maps size choices to stored size codes and back, and picks a size code from a stored font size
 * when a program is opened. Unknown inputs fall back to a fixed entry or keep the current code
 * instead of failing.
 */
#include "core/program/SizeCodes.h"

namespace halvane::program {

ClockSizeValues clockSizeValues(ClockSize size) {
    switch (size) {
    case ClockSize::Small:
        return {2, 9, 0x20};
    case ClockSize::Medium:
        return {3, 12, 0x30};
    case ClockSize::Large:
        return {4, 16, 0x40};
    }
    // Reached only for a ClockSize value outside the three named cases; it returns the Medium
    // values.
    return {3, 12, 0x30};
}

std::optional<ClockSize> clockSizeOfCode(std::uint8_t sizeCode) {
    switch (sizeCode) {
    case 0x20:
        return ClockSize::Small;
    case 0x30:
        return ClockSize::Medium;
    case 0x40:
        return ClockSize::Large;
    default:
        return std::nullopt;
    }
}

TextSizeValues textSizeValues(int entry) {
    switch (entry) {
    case 0:
        return {9, 0x60};
    case 1:
        return {12, 0x80};
    case 2:
        return {16, 0x90};
    case 3:
        return {17, kOutlineSizeCode};
    // Any entry other than 0..3 gives the {8, 0x50} pair, and textSizeEntryOfCode does not map
    // that code back to an entry.
    default:
        return {8, 0x50};
    }
}

int textSizeEntryOfCode(std::uint8_t sizeCode) {
    // Only the high nibble counts, so 0x65 and 0x60 both give entry 0.
    switch (sizeCode & 0xF0) {
    case 0x60:
        return 0;
    case 0x80:
        return 1;
    case 0x90:
        return 2;
    case 0xA0:
        return 3;
    default:
        return -1;
    }
}

// A fontsize of 0 clears the code. Any size not listed keeps current, so an unlisted value leaves
// the size as it was.
std::uint8_t sizeCodeFromFontsizeOnOpen(std::int32_t fontsize, std::uint8_t current) {
    switch (fontsize) {
    case 0:
        return 0;
    case 9:
        return 0x20;
    case 12:
        return 0x30;
    case 16:
        return 0x40;
    default:
        return current;
    }
}

// Both 14 and 16 give 0x90, so after opening the two sizes cannot be told apart.
std::uint8_t textSizeCodeFromFontsizeOnOpen(std::int32_t fontsize, std::uint8_t current) {
    switch (fontsize) {
    case 8:
        return 0x50;
    case 9:
        return 0x60;
    case 10:
        return 0x70;
    case 12:
        return 0x80;
    case 14:
        return 0x90;
    case 16:
        return 0x90;
    case 17:
        return 0xA0;
    default:
        return current;
    }
}

} // namespace halvane::program
