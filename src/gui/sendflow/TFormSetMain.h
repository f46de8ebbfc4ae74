#pragma once
// The master/slave dialog: one radio button per known sign with a result label beside it, and
// "Set" (the chosen sign becomes the master of the signs of its model), "UnSet" (no sign has a
// master) and "ReSet" (enable the choice again). The rules and what is stored in section
// `mainled` are the core's (MasterSlave.h); the exchanges are handed to sendAssignments, which
// runs them on the link worker and reports each sign's outcome back.

#include "core/app/MasterSlave.h"
#include "core/services/AppContext.h"
#include "core/services/JobOutcome.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class FormSetMain;
}

class QLabel;
class QRadioButton;

namespace halvane::gui {

class TFormSetMain : public QDialog {
    Q_OBJECT

  public:
    explicit TFormSetMain(services::AppContext& context, QWidget* parent = nullptr);
    ~TFormSetMain() override;

    // Sends command 0xA0 with each assignment; calls done with the job's outcome.
    std::function<void(const std::vector<app::MasterAssignment>& assignments,
                       std::function<void(const services::JobOutcome&)> done)>
        sendAssignments;

    QStringList signs() const;
    // The selected sign's serial number, empty when none.
    QString selectedSign() const;
    void selectSign(const QString& serial);
    bool choiceEnabled() const;
    QString resultText(const QString& serial) const;

    void btnSetClick();
    void btnUnSetClick();
    void btnReSetClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void FormShow();
    void clearRows();
    void send(const std::vector<app::MasterAssignment>& assignments);
    void showOutcome(const services::JobOutcome& outcome);

    services::AppContext& context_;
    std::unique_ptr<Ui::FormSetMain> ui_;
    std::vector<std::string> signs_;
    std::vector<QRadioButton*> buttons_;
    std::vector<QLabel*> results_;
};

} // namespace halvane::gui
