#pragma once
// One display row across the program columns. The field names are those of the record
// TheAnimationData, so the upload, the project tables and the animation dialog read the same
// names as the editor writes.

#include <cstdint>
#include <string>

namespace halvane::program {

struct DisplayItem {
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