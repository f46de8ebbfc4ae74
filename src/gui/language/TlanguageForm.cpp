/*
 * Each time the window is shown it lists the language folder's files and preselects the proposed
 * language. "OK" applies the chosen name to every registered window through the applier, stores it
 * under [Language] in the settings file, warns if it could not be stored, emits languageChosen and
 * hides. The Ctrl+0 filter is a child of this window, so it lasts as long as the window.
 */
#include "gui/language/TlanguageForm.h"

#include "core/app/Languages.h"
#include "core/app/Settings.h"
#include "core/i18n/LanguageFiles.h"
#include "gui/language/LanguageApplier.h"
#include "ui_TlanguageForm.h"

#include <QMessageBox>

namespace halvane::gui {

TlanguageForm::TlanguageForm(LanguageApplier& applier, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TlanguageForm>()), applier_(applier),
      templateShortcut_(new TemplateShortcut(applier, this)) {
    ui->setupUi(this);
    setModal(false);
    connect(ui->languagecombobox, &QComboBox::currentTextChanged, this,
            &TlanguageForm::languagecomboboxChange);
    connect(ui->Button1, &QPushButton::clicked, this, &TlanguageForm::Button1Click);
    // The button starts disabled while the list is still empty.
    languagecomboboxChange();
}

TlanguageForm::~TlanguageForm() = default;

void TlanguageForm::showEvent(QShowEvent* event) {
    // The list is read each time, so a language file added while the program runs is offered.
    ui->languagecombobox->clear();
    for (const std::string& name :
         i18n::ListLanguages(i18n::languageFolder(applier_.programFolder())))
        ui->languagecombobox->addItem(QString::fromStdString(name));
    const std::string_view proposed = app::proposedLanguage();
    // If the proposed language has no file, findText gives -1 and nothing is selected, so the text
    // is empty and OK stays disabled.
    ui->languagecombobox->setCurrentIndex(ui->languagecombobox->findText(
        QString::fromUtf8(proposed.data(), static_cast<qsizetype>(proposed.size()))));
    languagecomboboxChange();
    QDialog::showEvent(event);
}

void TlanguageForm::languagecomboboxChange() {
    ui->Button1->setEnabled(!ui->languagecombobox->currentText().isEmpty());
}

const std::vector<FlowTextKey>& TlanguageForm::messageKeys() {
    static const std::vector<FlowTextKey> keys = {
        {"LanguageNotKept",
         "The language was applied but could not be kept for the next start: %1"},
    };
    return keys;
}

void TlanguageForm::Button1Click() {
    const QString name = ui->languagecombobox->currentText();
    if (name.isEmpty())
        return;
    // A file that could not be read is still stored as the chosen language; its error text is not
    // shown here.
    applier_.applyToAllWindows(name);
    app::Settings settings(applier_.programFolder());
    // A failed write only warns; the applied language stays, the signal is still emitted and the
    // window hides.
    if (const auto written = settings.set("Language", "Language", name.toStdString()); !written)
        QMessageBox::warning(this, windowTitle(),
                             flowText(applier_.messages(), messageKeys(), "LanguageNotKept")
                                 .arg(errorSentence(applier_.messages(), written.error())));
    emit languageChosen(name);
    hide();
}

} // namespace halvane::gui
