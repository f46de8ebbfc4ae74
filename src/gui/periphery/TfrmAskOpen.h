#pragma once
// The program-kind question of the "Guide" button: a borderless window, centred on the screen,
// that asks whether the program to open is the normal one (result Accepted) or the special,
// on-duty one (result SpecialProgram). It has no cancel: Escape does not close it.

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAskOpen;
}

namespace halvane::gui {

class TfrmAskOpen : public QDialog {
    Q_OBJECT
  public:
    // The results of exec(): QDialog::Accepted for the normal program, this for the special.
    static constexpr int SpecialProgram = 2;

    explicit TfrmAskOpen(QWidget* parent = nullptr);
    ~TfrmAskOpen() override;

    // Shows the question modally: 0 for the normal program, 1 for the special program (any
    // result other than Accepted).
    int askActiveProgram();

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::TfrmAskOpen> ui;
};

} // namespace halvane::gui
