#pragma once
// The opening-hours window: the week schedule of the normal program, two periods per day
// chosen from hour and minute lists, the non-stop choice for all days and the switch-off
// option. One instance lives for the whole run; every show reloads it from the settings file.
// When it closes, answer() hands back whether "Valider" validated it, the schedule bodies and
// the schedule text for the history entry; whoever opened it decides what follows (the send
// flow goes on with a schedule send or a full send, or cancels it).

#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/services/AppContext.h"
#include "core/services/SendSession.h"
#include "gui/sendflow/FlowTexts.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QLineEdit;
class QMenu;
class QCheckBox;

namespace Ui {
class timeForm;
}

namespace halvane::gui {

class TfrmNonStopMsg;

class TtimeForm : public QDialog {
    Q_OBJECT

  public:
    explicit TtimeForm(services::AppContext& context, QWidget* parent = nullptr);
    ~TtimeForm() override;

    // The message keys (section [NewMessage]) of the texts this window composes.
    static const std::vector<FlowTextKey>& messageKeys();

    // Loads a WeekScheduleText (from a project or a history entry) and writes it to the
    // settings file; sends nothing. Returns why the file could not be written, if it could not.
    std::optional<QString> Writeini(const QString& weekScheduleText);

    schedule::OpeningHoursDialogModel& model() { return model_; }
    // The warning window shown when the user changes the all-days non-stop box.
    TfrmNonStopMsg& nonStopMessage() { return *nonStopMsg_; }
    // The schedule as the window left it when it last closed.
    const services::WeekScheduleAnswer& answer() const { return answer_; }

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void openList(QLineEdit* field);
    void dayListChosen(QAction* action);
    void chk_Main_Non_StopClick(bool on);
    void chk1Click(bool on);
    void btn1Click();
    void Button9Click();
    void refreshFromModel();

    services::AppContext& context_;
    schedule::OpeningHoursDialogModel model_;
    std::unique_ptr<Ui::timeForm> ui_;
    std::array<QLineEdit*, schedule::kWeekFields> dayFields_{};
    std::array<QCheckBox*, schedule::kWeekDays> nonStopBoxes_{};
    QMenu* pm1_ = nullptr;
    QMenu* pm2_ = nullptr;
    QMenu* pm3_ = nullptr;
    QMenu* pm4_ = nullptr;
    QMenu* pm5_ = nullptr;
    QMenu* pm6_ = nullptr;
    QLineEdit* listTarget_ = nullptr;
    TfrmNonStopMsg* nonStopMsg_ = nullptr;
    services::WeekScheduleAnswer answer_;
};

} // namespace halvane::gui
