/*
 * Holds the brightness dialog's state from show() through button presses to ok() and close().
 * show() loads the stored profile and marks its level. Each button press changes only the editor
 * and returns a command. ok() writes the editor's profile to the settings, and close() rereads
 * what is stored. pending_ is set by show(), cleared by ok() or close(), and close() reports it as
 * a cancelled send.
 */
#include "core/schedule/BrightnessDialogModel.h"

#include "core/app/Languages.h"

#include <stdexcept>

namespace halvane::schedule {

std::optional<int> brightnessInformationPage(const std::string& language) {
    const int page = app::languageOrOther(language).brightnessPage;
    // A language whose table entry has a negative page gets no page of its own.
    if (page < 0)
        return std::nullopt;
    return page;
}

void BrightnessDialogModel::show(const app::Settings& settings, int activeProgram) {
    activeProgram_ = activeProgram;
    // A language without a page leaves page_ as it was, which is 0 before the first show().
    if (const auto page = brightnessInformationPage(settings.language()))
        page_ = *page;
    markedIndex_ = brightnessLevelIndex(editor_.loadProfile(settings, activeProgram));
    pending_ = true;
    supportAddress_ =
        settings.getString(kSupportAddressSection, kSupportAddressKey, kDefaultSupportAddress);
}

std::string BrightnessDialogModel::pressLevelButton(int levelIndex) {
    if (levelIndex < 0 || levelIndex > 3)
        throw std::out_of_range("brightness button " + std::to_string(levelIndex) +
                                " is outside 0..3");
    markedIndex_ = levelIndex;
    // Index 0 switches the editor to automatic; 1 to 3 switch it to manual with that level.
    // Nothing reaches the settings here.
    if (levelIndex == 0) {
        editor_.checkAutomatic();
        editor_.chooseAutomatic();
    } else {
        editor_.checkManual();
        editor_.chooseManual();
        editor_.checkLevel(levelIndex);
    }
    return brightnessCommand(activeProgram_, levelIndex);
}

BrightnessOk BrightnessDialogModel::ok(app::Settings& settings) {
    BrightnessOk result;
    // A failed store is reported but does not stop the reload: the command is then built from what
    // the settings still hold, and no command is built when that index is outside 0..3.
    pending_ = false;
    if (auto stored = editor_.storeProfile(settings, activeProgram_); !stored)
        result.writeError = stored.error();
    const int index = brightnessLevelIndex(editor_.loadProfile(settings, activeProgram_));
    if (isBrightnessLevelIndex(index))
        result.brightness = brightnessCommand(activeProgram_, index);
    return result;
}

BrightnessClose BrightnessDialogModel::close(const app::Settings& settings) {
    const BrightnessProfile loaded = editor_.loadProfile(settings, activeProgram_);
    // pending_ is still true only when ok() was not called since show(), which tells the caller to
    // cancel the send.
    BrightnessClose result{loaded.level, loaded.automatic, pending_};
    pending_ = false;
    return result;
}

} // namespace halvane::schedule
