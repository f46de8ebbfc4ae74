#pragma once
// Slider positions (1..5) of the speed and pause sliders and the codes the sign takes, and
// the entry-effect list positions and their mode codes.

#include <cstdint>

namespace halvane::program {

inline constexpr int kSliderPositions = 5;

// inspeed for slider positions 1..5: 7, 5, 3, 2, 1. Positions outside 1..5 give nothing
// useful; callers check with isSliderPosition first.
std::uint8_t inspeedForSlider(int position);
// stoptime for slider positions 1..5: 1, 3, 5, 7, 9.
std::uint8_t stoptimeForSlider(int position);
inline bool isSliderPosition(int position) {
    return position >= 1 && position <= kSliderPositions;
}

// Slider position of a stored code: style 0 for inspeed, style 1 for stoptime. A code outside
// the table (a hand-edited project file, say) shows the middle position 3.
int Speedchange(int style, int speed);

// Entry mode code of an entry-effect list position: position + 1, except 16 gives 18.
std::uint8_t entryModeCodeForPosition(int position);
// List position of an entry mode code: 18 gives 16, any other code gives code - 1.
int entryListPositionForCode(std::uint8_t code);

} // namespace halvane::program