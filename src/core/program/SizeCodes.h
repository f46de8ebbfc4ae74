#pragma once
// Size codes (showlab_1) and font size classes of the rows.

#include <cstdint>
#include <optional>

namespace halvane::program {

// Size buttons of date, time and temperature rows.
enum class ClockSize { Small, Medium, Large };

struct ClockSizeValues {
    std::uint8_t sizeClass; // high nibble of showlab
    std::int32_t fontsize;
    std::uint8_t sizeCode; // showlab_1
};
ClockSizeValues clockSizeValues(ClockSize size);
// The size button lit for a stored size code (0x20, 0x30, 0x40); nothing for other codes.
std::optional<ClockSize> clockSizeOfCode(std::uint8_t sizeCode);

// The outline size of text rows: drawn with a bold font.
inline constexpr std::uint8_t kOutlineSizeCode = 0xA0;

// Entries of the text size list: 0 small, 1 medium, 2 large, 3 outline; -1 = none selected.
inline constexpr int kTextSizeEntries = 4;
struct TextSizeValues {
    std::int32_t fontsize;
    std::uint8_t sizeCode;
};
TextSizeValues textSizeValues(int entry);
// The entry shown for a stored size code (0x60..0x6F -> 0, 0x80.. -> 1, 0x90.. -> 2,
// 0xA0.. -> 3); -1 for any other code.
int textSizeEntryOfCode(std::uint8_t sizeCode);

// Opening a project rebuilds showlab_1 from fontsize: first for every row (0, 9, 12, 16 give
// 0, 0x20, 0x30, 0x40), then for text rows with the text table (8, 9, 10, 12, 14, 16, 17 give
// 0x50, 0x60, 0x70, 0x80, 0x90, 0x90, 0xA0). Other values leave the current code.
std::uint8_t sizeCodeFromFontsizeOnOpen(std::int32_t fontsize, std::uint8_t current);
std::uint8_t textSizeCodeFromFontsizeOnOpen(std::int32_t fontsize, std::uint8_t current);

} // namespace halvane::program