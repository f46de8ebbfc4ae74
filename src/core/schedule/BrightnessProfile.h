#pragma once
// One brightness choice per display program: automatic, or manual at one of three levels.
// Stored in section `bright` of tiaoping.ini: brightauto/bright for the normal program,
// Sbrightauto/Sbright for the special program.

#include "core/app/Settings.h"

#include <cstdint>
#include <string>

namespace halvane::schedule {

struct BrightnessProfile {
    int automatic = 1; // 1 automatic, 2 manual
    int level = 1;     // 1 low ("Faible"), 2 normal ("Normale"), 3 high ("Forte")

    bool operator==(const BrightnessProfile&) const = default;
};

// Keys of the program's pair (0 normal, 1 special).
std::string brightnessAutomaticKey(int activeProgram);
std::string brightnessLevelKey(int activeProgram);

// What a pair that selects no level gives as its index.
inline constexpr int kNoBrightnessLevel = -1;

// 0 for automatic (1, any level), the level for manual (2, 1..3); every other pair selects
// nothing (kNoBrightnessLevel). The windows' formula (a - 1) x (b - 1) + a - 1 gives the same
// index for these pairs, but it also lands inside 0..3 for pairs no window stores, such as
// (3, 1) -> 2 "normal" or (2, 0) -> 0 "automatic": a damaged or hand-edited profile would then
// send a level nobody chose, so only the designed pairs are mapped.
int brightnessLevelIndex(const BrightnessProfile& profile);
inline bool isBrightnessLevelIndex(int index) {
    return index >= 0 && index <= 3;
}

// 0xDC for the normal program, 0xDE for the special program.
std::uint8_t brightnessCommandCharacter(int activeProgram);
// The Brightness field of the send job: the command character and the level index digit
// ("0" automatic, "1".."3" manual), two bytes.
std::string brightnessCommand(int activeProgram, int levelIndex);

// The project tables' brightness byte: automatic flag x 16 + level.
int brightnessProjectByte(const BrightnessProfile& profile);

// Reads the program's pair with the windows' default (1, 1); values are kept as stored.
BrightnessProfile loadBrightnessProfile(const app::Settings& settings, int activeProgram);

} // namespace halvane::schedule