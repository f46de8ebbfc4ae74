#pragma once
// The radio buttons of the older brightness window (Tbrightform) and the load and store logic
// everything else goes through: "Automatique"/"Manuelle", and the levels "Faible", "Normale",
// "Forte" that can be chosen only in manual mode. One instance lives for the whole run.

#include "core/app/Settings.h"
#include "core/schedule/BrightnessProfile.h"

#include <array>
#include <optional>
#include <string>

namespace halvane::schedule {

class BrightnessProfileEditor {
  public:
    // Radio button state; as created: "Automatique" checked, levels disabled.
    bool automaticChecked = true;
    bool manualChecked = false;
    std::array<bool, 3> levelChecked{}; // Faible, Normale, Forte
    bool levelsEnabled = false;

    // Load profile (FormShow): reads the active program's pair into the loaded profile and
    // sets the radio buttons from it; a flag other than 1 or 2 leaves them as they are.
    BrightnessProfile loadProfile(const app::Settings& settings, int activeProgram);
    const BrightnessProfile& loadedProfile() const { return loaded_; }

    // Checking one of the pair clears the other; checking a level clears the other two.
    void checkAutomatic();
    void checkManual();
    void checkLevel(int level); // 1..3, checks and enables it
    // RadioButton1Click / RadioButton2Click: act only when their button is checked.
    void chooseAutomatic();
    void chooseManual();

    // Store profile ("Valider"): writes for the active program, in this order, flag 1 when
    // "Automatique" is checked, then flag 2 and the level for a checked and enabled level.
    Result<void> storeProfile(app::Settings& settings, int activeProgram) const;

  private:
    BrightnessProfile loaded_;
};

// The main window's four quick buttons (0 automatic, 1 low, 2 normal, 3 high): store the active
// program's profile at once through the editor, send nothing, and return the index to mark.
struct QuickBrightnessResult {
    int markedIndex;
    std::optional<Error> writeError;
};
QuickBrightnessResult applyQuickBrightnessButton(BrightnessProfileEditor& editor,
                                                 app::Settings& settings, int activeProgram,
                                                 int buttonIndex);

} // namespace halvane::schedule