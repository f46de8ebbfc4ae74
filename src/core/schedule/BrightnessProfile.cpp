/*
 * Maps a program's brightness pair to its settings keys, its level index, its two-byte send
 * command and its project byte, and reads the pair from section bright. Only kSpecialProgram gets
 * the S-prefixed keys and the special command character; every other program value is treated as
 * the normal program.
 */
#include "core/schedule/BrightnessProfile.h"

#include "core/schedule/ScheduleCommands.h"

namespace halvane::schedule {

std::string brightnessAutomaticKey(int activeProgram) {
    return activeProgram == program::kSpecialProgram ? "Sbrightauto" : "brightauto";
}

std::string brightnessLevelKey(int activeProgram) {
    return activeProgram == program::kSpecialProgram ? "Sbright" : "bright";
}

int brightnessLevelIndex(const BrightnessProfile& p) {
    // Automatic ignores the stored level, so (1, 3) still gives index 0.
    if (p.automatic == 1)
        return 0;
    if (p.automatic == 2 && p.level >= 1 && p.level <= 3)
        return p.level;
    return kNoBrightnessLevel;
}

std::uint8_t brightnessCommandCharacter(int activeProgram) {
    return activeProgram == program::kSpecialProgram ? kSpecialBrightnessCommand
                                                     : kNormalBrightnessCommand;
}

std::string brightnessCommand(int activeProgram, int levelIndex) {
    std::string body;
    body += static_cast<char>(brightnessCommandCharacter(activeProgram));
    // The digit is '0' plus levelIndex, so it is '0'..'3' only when the caller passes 0..3;
    // nothing here checks it.
    body += static_cast<char>('0' + levelIndex);
    return body;
}

int brightnessProjectByte(const BrightnessProfile& p) {
    // Example: manual at high (2, 3) gives 2 x 16 + 3 = 35; automatic at low (1, 1) gives 17.
    // Neither field is range-checked here.
    return p.automatic * 16 + p.level;
}

BrightnessProfile loadBrightnessProfile(const app::Settings& settings, int activeProgram) {
    return {settings.getInt("bright", brightnessAutomaticKey(activeProgram)),
            settings.getInt("bright", brightnessLevelKey(activeProgram))};
}

} // namespace halvane::schedule
