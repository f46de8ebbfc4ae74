#pragma once
// The older brightness window. It stays hidden in normal use, but its radio buttons hold the
// profile being edited and it carries the load and store operations that the brightness
// window and the main window's quick buttons go through. One instance lives for the run.

#include "core/schedule/BrightnessProfileEditor.h"
#include "core/services/AppContext.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class brightform;
}

namespace halvane::gui {

class Tbrightform : public QDialog {
    Q_OBJECT

  public:
    explicit Tbrightform(services::AppContext& context, QWidget* parent = nullptr);
    ~Tbrightform() override;

    schedule::BrightnessProfileEditor& editor() { return editor_; }
    // The program whose profile is read and written: AppContext::ActiveProgram, the normal
    // program while none is chosen.
    int activeProgram() const;

    // Load profile: reads the active program's pair and sets the radio buttons from it.
    schedule::BrightnessProfile loadProfile();
    // Store profile ("Valider"); the error text when the settings file could not be written.
    std::optional<std::string> storeProfile();
    // The main window's quick buttons (0 automatic, 1 low, 2 normal, 3 high): store the
    // profile at once; the result gives the index to mark on the quick buttons.
    schedule::QuickBrightnessResult applyQuickButton(int buttonIndex);

    // Puts the editor's radio state into the radio buttons.
    void syncRadioButtons();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    services::AppContext& context_;
    schedule::BrightnessProfileEditor editor_;
    std::unique_ptr<Ui::brightform> ui_;
};

} // namespace halvane::gui
