#pragma once
// The language window: the user picks a language among the files of the language folder;
// "OK" applies it to every window, stores it in the settings file and closes the window.
// Creating the window also makes Ctrl+0 write the translation template, in every window.
// The list holds language names (file names), so it is left out of the translation.

#include "gui/sendflow/FlowTexts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TlanguageForm;
}

namespace halvane::gui {

class LanguageApplier;
class TemplateShortcut;

class TlanguageForm : public QDialog {
    Q_OBJECT
  public:
    explicit TlanguageForm(LanguageApplier& applier, QWidget* parent = nullptr);
    ~TlanguageForm() override;

    // The message keys (section [NewMessage]) of the texts this window composes.
    static const std::vector<FlowTextKey>& messageKeys();

  signals:
    // After "OK" applied and stored a language: the animation list follows the new language.
    void languageChosen(const QString& name);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void languagecomboboxChange();
    void Button1Click();

    std::unique_ptr<Ui::TlanguageForm> ui;
    LanguageApplier& applier_;
    TemplateShortcut* templateShortcut_;
};

} // namespace halvane::gui
