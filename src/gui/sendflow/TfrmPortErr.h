#pragma once
// The port error window: shown when the serial port cannot be opened. The page of the
// interface language says the transmitter's driver may be missing, with a link word that opens
// the question-and-answer document; below it, what the system itself said: which device, and
// for a permission problem the group to join and the command a technician runs.

#include "core/link/SerialPort.h"
#include "core/services/AppContext.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmPortErr;
}

namespace halvane::gui {

// The technician's part of a port error: the system's message and, for a permission error
// (kind Denied), the device (the error's file, or the one the message names), the group and
// the command (the group read from the message when it names one, "dialout" otherwise).
QString portErrorDetails(const Error& error, const i18n::MessageTexts& texts);

class TfrmPortErr : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmPortErr(services::AppContext& context, QWidget* parent = nullptr);
    ~TfrmPortErr() override;

    // Fills the window for this error and shows it (non-modal).
    void showError(const Error& error);
    // The page shown: 0 FRANCAIS, 1 ENGLISH, 2 NEDERLANDS, 3 ITALIANO, -1 none.
    int languagePage() const;
    QString detailsText() const;

  signals:
    // The link word was clicked: the main window runs its "FAQ" action.
    void faqRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    services::AppContext& context_;
    std::unique_ptr<Ui::frmPortErr> ui_;
};

} // namespace halvane::gui
