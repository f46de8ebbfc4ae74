#pragma once
// One display row across the program columns. The field names are those of the record
// TheAnimationData, so the upload, the project tables and the animation dialog read the same
// names as the editor writes.

#include "core/program/SizeCodes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvane::program {

struct DisplayItem {
    static constexpr std::int32_t kStyleBits = 0x0F;  // of fontbold: 1 = bold
    static constexpr std::int32_t kInverseBit = 0x10; // of fontbold
    static constexpr std::uint8_t kCrossBits = 0x0F;  // of showlab: 1 = cross option

    std::uint8_t inmodeint = 0;
    std::uint8_t outmodeint = 0;
    std::uint8_t inspeed = 0;
    std::uint8_t stoptime = 0;
    std::uint8_t english_arabe = 0; // carried along, never read
    std::uint8_t outspeed = 0;
    std::uint8_t nameint = 0;   // KindCode
    std::uint8_t showlab = 0;   // low nibble cross option, high nibble size class
    std::uint8_t showlab_1 = 0; // SizeCode
    std::uint8_t Check_BB = 0;  // 1 = static
    std::string datastring;
    std::string dirstr; // bitmap base file of text rows (full path)
    std::int32_t fontItalic = 0;
    std::int32_t fontbold = 0; // low nibble bold, bit 0x10 inverse display
    std::int32_t fontunderline = 0;
    std::int32_t fontsize = 0;
    std::int32_t Font5x7 = 0;
    std::int32_t GBHDarray = 0; // SignTypeId when the row was created

    // Typed views of the packed columns: nothing outside this folder reads their bits.
    bool inverse() const { return (fontbold & kInverseBit) != 0; }
    // Keeps the style nibble; any other high bit goes.
    void setInverse(bool on) { fontbold = (fontbold & kStyleBits) | (on ? kInverseBit : 0); }
    bool bold() const { return (fontbold & kStyleBits) == 1; }
    // Keeps the inverse bit and the rest of the low byte.
    void setBold(bool on) { fontbold = (fontbold & 0xF0) | (on ? 1 : 0); }
    bool crossOption() const { return (showlab & kCrossBits) == 1; }
    void setCrossOption(bool on) {
        showlab = static_cast<std::uint8_t>((showlab & ~kCrossBits) | (on ? 1 : 0));
    }
    // The size class of date, time and temperature rows (2 small, 3 medium, 4 large).
    std::uint8_t sizeClass() const { return static_cast<std::uint8_t>(showlab >> 4); }
    void setSizeClass(std::uint8_t sizeClass) {
        showlab = static_cast<std::uint8_t>((sizeClass << 4) | (showlab & kCrossBits));
    }
    bool isStatic() const { return Check_BB == 1; }
    // The size button a date, time or temperature row shows lit; nothing for other codes.
    std::optional<ClockSize> clockSize() const { return clockSizeOfCode(showlab_1); }
    bool hasOutlineSize() const { return showlab_1 == kOutlineSizeCode; }

    friend bool operator==(const DisplayItem&, const DisplayItem&) = default;
};

// Moving and deleting rows carries every column except the sign family the row was made for.
inline void copyAllButFamily(const DisplayItem& from, DisplayItem& to) {
    const std::int32_t family = to.GBHDarray;
    to = from;
    to.GBHDarray = family;
}

inline void swapAllButFamily(DisplayItem& a, DisplayItem& b) {
    DisplayItem keep = a;
    copyAllButFamily(b, a);
    copyAllButFamily(keep, b);
}

} // namespace halvane::program