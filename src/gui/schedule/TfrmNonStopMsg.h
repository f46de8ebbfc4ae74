#pragma once
// The non-stop warning: shown when the user turns the all-days non-stop box on or off, with
// the panel of the new state. "OK" (Accepted) means "do not show this message again", "NO"
// (Rejected) keeps it.

#include <QDialog>

#include <memory>

namespace Ui {
class frmNonStopMsg;
}

namespace halvane::gui {

class TfrmNonStopMsg : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmNonStopMsg(QWidget* parent = nullptr);
    ~TfrmNonStopMsg() override;

    // Panel1 when non-stop is now on, Panel2 when it is off.
    void setNonStopOn(bool on);

  private:
    std::unique_ptr<Ui::frmNonStopMsg> ui_;
};

} // namespace halvane::gui
