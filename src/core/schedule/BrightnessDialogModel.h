#pragma once
// The brightness window (TfrmNewBright) without its widgets: four picture buttons (level index
// 0 automatic, 1 low, 2 normal, 3 high), "OK", and an information page in the user's language.
// Nothing reaches the settings file before "OK"; closing without it drops the change.
//
// Hand-over to the send that opened the dialog: pressLevelButton() and ok() return the new
// Brightness value (command character and level digit) when they change it; close() says
// whether the dialog was left without "OK" (the send is then cancelled) and gives the history
// entry its Bright and BrightAuto values.

#include "core/app/Settings.h"
#include "core/schedule/BrightnessProfileEditor.h"

#include <optional>
#include <string>

namespace halvane::schedule {

struct BrightnessOk {
    std::optional<std::string> brightness; // new Brightness, when the stored index is 0..3
    std::optional<Error> writeError;
};

struct BrightnessClose {
    int historyBright;     // loaded level
    int historyBrightAuto; // loaded automatic flag
    bool sendJobCancelled;
};

class BrightnessDialogModel {
  public:
    explicit BrightnessDialogModel(BrightnessProfileEditor& editor) : editor_(editor) {}

    // FormShow for the active program (0 normal, 1 special).
    void show(const app::Settings& settings, int activeProgram);
    bool dialogPending() const { return pending_; }
    // The button drawn with its selected picture.
    int markedIndex() const { return markedIndex_; }
    // Information page: 0 French, 1 English, 2 Italian, 3 Dutch.
    int page() const { return page_; }
    // Text of the four link labels and their link target.
    const std::string& supportAddress() const { return supportAddress_; }

    // btn7 .. btn10: marks the button and returns the new Brightness value.
    std::string pressLevelButton(int levelIndex);

    // "OK": stores the profile, reloads it and rebuilds Brightness from it.
    BrightnessOk ok(app::Settings& settings);

    // FormClose, also after "OK": reloads the stored profile, dropping unsaved choices.
    BrightnessClose close(const app::Settings& settings);

  private:
    BrightnessProfileEditor& editor_;
    int activeProgram_ = 0;
    int markedIndex_ = 0;
    int page_ = 0;
    bool pending_ = false;
    std::string supportAddress_;
};

// The page for a language name (the language table's brightness page); nothing for a language
// without a page of its own.
std::optional<int> brightnessInformationPage(const std::string& language);

// Where the support-page address lives and its value when the settings file has none.
inline constexpr const char* kSupportAddressSection = "bright";
inline constexpr const char* kSupportAddressKey = "SupportAddress";
inline constexpr const char* kDefaultSupportAddress = "https://www.orvenna.example/support";

} // namespace halvane::schedule