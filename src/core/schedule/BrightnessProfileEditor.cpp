/*
 * Keeps the brightness radio-button state, fills it from the stored pair and writes it back as
 * flag and level keys. The check calls set buttons; the choose calls then apply the rule that the
 * levels are enabled only with manual mode. storeProfile writes only what is checked, and a level
 * only while enabled. applyQuickBrightnessButton runs the same check, choose and store sequence,
 * so the quick buttons and the window share one state.
 */
#include "core/schedule/BrightnessProfileEditor.h"

#include <stdexcept>
#include <tuple>
#include <vector>

namespace halvane::schedule {

BrightnessProfile BrightnessProfileEditor::loadProfile(const app::Settings& settings,
                                                       int activeProgram) {
    loaded_ = loadBrightnessProfile(settings, activeProgram);
    // Automatic clears every level check. For manual with a stored level outside 1..3, the earlier
    // level checks stay as they were. Any other flag changes no button.
    if (loaded_.automatic == 1) {
        automaticChecked = true;
        manualChecked = false;
        levelChecked = {};
        levelsEnabled = false;
    } else if (loaded_.automatic == 2) {
        automaticChecked = false;
        manualChecked = true;
        levelsEnabled = true;
        if (loaded_.level >= 1 && loaded_.level <= 3)
            checkLevel(loaded_.level);
    }
    return loaded_;
}

void BrightnessProfileEditor::checkAutomatic() {
    automaticChecked = true;
    manualChecked = false;
}

void BrightnessProfileEditor::checkManual() {
    manualChecked = true;
    automaticChecked = false;
}

void BrightnessProfileEditor::checkLevel(int level) {
    if (level < 1 || level > 3)
        throw std::out_of_range("brightness level " + std::to_string(level) + " is outside 1..3");
    levelChecked = {};
    levelChecked[level - 1] = true;
    levelsEnabled = true;
}

void BrightnessProfileEditor::chooseAutomatic() {
    // Acts only when its button is checked. After checkAutomatic it disables the levels but keeps
    // their check marks, so storeProfile then skips them.
    if (!automaticChecked)
        return;
    manualChecked = false;
    levelsEnabled = false;
}

void BrightnessProfileEditor::chooseManual() {
    if (!manualChecked)
        return;
    automaticChecked = false;
    levelsEnabled = true;
}

Result<void> BrightnessProfileEditor::storeProfile(app::Settings& settings,
                                                   int activeProgram) const {
    const std::string flagKey = brightnessAutomaticKey(activeProgram);
    const std::string levelKey = brightnessLevelKey(activeProgram);
    std::vector<std::tuple<std::string, std::string, std::string>> writes;
    // If Automatique is checked and an enabled level is also checked, the list holds flag 1
    // followed by flag 2 and the level, in that order.
    if (automaticChecked)
        writes.emplace_back("bright", flagKey, "1");
    for (int level = 1; level <= 3; ++level) {
        if (levelChecked[level - 1] && levelsEnabled) {
            writes.emplace_back("bright", flagKey, "2");
            writes.emplace_back("bright", levelKey, std::to_string(level));
        }
    }
    // With nothing checked and enabled, nothing is written and success is returned, so the stored
    // pair stays as it was.
    if (writes.empty())
        return {};
    return settings.file().writeMany(writes);
}

QuickBrightnessResult applyQuickBrightnessButton(BrightnessProfileEditor& editor,
                                                 app::Settings& settings, int activeProgram,
                                                 int buttonIndex) {
    if (buttonIndex < 0 || buttonIndex > 3)
        throw std::out_of_range("brightness button " + std::to_string(buttonIndex) +
                                " is outside 0..3");
    if (buttonIndex == 0) {
        editor.checkAutomatic();
        editor.chooseAutomatic();
    } else {
        // chooseManual acts only if manual was already checked. checkLevel then checks and enables
        // the level either way, so the store always includes flag 2 and the level.
        editor.chooseManual();
        editor.checkLevel(buttonIndex);
    }
    // The marked index is the button pressed whether or not the write succeeded; a failed write is
    // reported beside it.
    QuickBrightnessResult result{buttonIndex, std::nullopt};
    if (auto stored = editor.storeProfile(settings, activeProgram); !stored)
        result.writeError = stored.error();
    return result;
}

} // namespace halvane::schedule
