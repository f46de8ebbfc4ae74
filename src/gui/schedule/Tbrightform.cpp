/*
 * Mirrors a BrightnessProfileEditor in five radio buttons. Each click goes to the editor, and
 * syncRadioButtons() then redraws every button from the editor's flags, so the editor rather than
 * the buttons holds the state. Loading, storing and the quick buttons all work on the settings of
 * activeProgram(). A failed store comes back as a translated error text, which Button1 shows in a
 * warning box.
 */
#include "gui/schedule/Tbrightform.h"

#include "ui_Tbrightform.h"

#include "core/i18n/MessageTexts.h"

#include <QMessageBox>

namespace halvane::gui {

namespace {

// Radio buttons in one group clear each other; the editor may hold none of them checked,
// which an exclusive group cannot show, so exclusivity is lifted while setting them.
void setRadio(QRadioButton* button, bool checked) {
    // The button's own exclusivity setting is restored afterwards, so user clicks still clear the
    // others.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

} // namespace

Tbrightform::Tbrightform(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::brightform>()) {
    ui_->setupUi(this);
    connect(ui_->RadioButton1, &QRadioButton::clicked, this, [this] {
        editor_.checkAutomatic();
        editor_.chooseAutomatic();
        syncRadioButtons();
    });
    connect(ui_->RadioButton2, &QRadioButton::clicked, this, [this] {
        editor_.checkManual();
        editor_.chooseManual();
        syncRadioButtons();
    });
    // RadioButton3..5 are levels 1..3, in button order.
    const std::pair<QRadioButton*, int> levels[] = {
        {ui_->RadioButton3, 1}, {ui_->RadioButton4, 2}, {ui_->RadioButton5, 3}};
    for (const auto& [button, level] : levels)
        connect(button, &QRadioButton::clicked, this, [this, level = level] {
            editor_.checkLevel(level);
            syncRadioButtons();
        });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        // On success storeProfile returns nullopt, and nothing is shown.
        if (const auto problem = storeProfile())
            QMessageBox::warning(this, windowTitle(), QString::fromStdString(*problem));
    });
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::close);
    // Sets the buttons from the editor's initial state before any load.
    syncRadioButtons();
}

Tbrightform::~Tbrightform() = default;

int Tbrightform::activeProgram() const {
    // Any value other than the special program, including none chosen, uses the normal program.
    return context_.ActiveProgram == program::kSpecialProgram ? program::kSpecialProgram
                                                              : program::kNormalProgram;
}

void Tbrightform::showEvent(QShowEvent* event) {
    // Reloaded at every show, so the buttons show what the settings hold.
    loadProfile();
    QDialog::showEvent(event);
}

schedule::BrightnessProfile Tbrightform::loadProfile() {
    const schedule::BrightnessProfile profile =
        editor_.loadProfile(context_.settings, activeProgram());
    syncRadioButtons();
    return profile;
}

std::optional<std::string> Tbrightform::storeProfile() {
    if (auto stored = editor_.storeProfile(context_.settings, activeProgram()); !stored)
        return i18n::errorText(context_.messageTexts, stored.error());
    return std::nullopt;
}

schedule::QuickBrightnessResult Tbrightform::applyQuickButton(int buttonIndex) {
    const schedule::QuickBrightnessResult result =
        applyQuickBrightnessButton(editor_, context_.settings, activeProgram(), buttonIndex);
    // The quick button stores at once; the radio buttons then follow the editor, so this window
    // agrees with it.
    syncRadioButtons();
    return result;
}

void Tbrightform::syncRadioButtons() {
    setRadio(ui_->RadioButton1, editor_.automaticChecked);
    setRadio(ui_->RadioButton2, editor_.manualChecked);
    QRadioButton* levels[] = {ui_->RadioButton3, ui_->RadioButton4, ui_->RadioButton5};
    for (int i = 0; i < 3; ++i) {
        setRadio(levels[i], editor_.levelChecked[static_cast<std::size_t>(i)]);
        // Besides being checked, the level buttons are enabled or disabled as a group from
        // levelsEnabled.
        levels[i]->setEnabled(editor_.levelsEnabled);
    }
}

} // namespace halvane::gui
