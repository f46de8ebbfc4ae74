/*
 * Maps speed and pause slider positions 1..5 to the codes in two fixed tables and back, and
 * converts entry-effect list positions to mode codes and back.
 */
#include "core/program/SpeedTable.h"

#include <array>

namespace halvane::program {

namespace {
constexpr std::array<std::uint8_t, kSliderPositions> kInspeed{7, 5, 3, 2, 1};
constexpr std::array<std::uint8_t, kSliderPositions> kStoptime{1, 3, 5, 7, 9};
constexpr int kMiddlePosition = 3;
} // namespace

std::uint8_t inspeedForSlider(int position) {
    // Position 2 reads index 1 and gives inspeed 5; any position outside 1..5 gives the middle
    // entry, inspeed 3 or stoptime 5.
    return isSliderPosition(position) ? kInspeed[position - 1] : kInspeed[kMiddlePosition - 1];
}

std::uint8_t stoptimeForSlider(int position) {
    return isSliderPosition(position) ? kStoptime[position - 1] : kStoptime[kMiddlePosition - 1];
}

int Speedchange(int style, int speed) {
    // Style 0 selects the inspeed table; every other style value selects stoptime.
    const auto& table = style == 0 ? kInspeed : kStoptime;
    // The first matching entry wins; a code in no entry, such as inspeed 4, falls through to the
    // middle position.
    for (int i = 0; i < kSliderPositions; ++i)
        if (table[i] == speed)
            return i + 1;
    return kMiddlePosition;
}

std::uint8_t entryModeCodeForPosition(int position) {
    return static_cast<std::uint8_t>(position == 16 ? 18 : position + 1);
}

int entryListPositionForCode(std::uint8_t code) {
    // Code 0 gives -1, as the byte is promoted to int before the subtraction.
    return code == 18 ? 16 : code - 1;
}

} // namespace halvane::program
