#pragma once
// The date-window window: gives one row of the normal program a range of days and hours to
// which it is restricted, and sets the program-wide NON-STOP choice (Ctimeflag). The calendars
// cannot produce a day that does not exist nor an end day before the start day.
//
// The main window calls setRow() with the selected row and exec()s it. After "OK" the row's
// entry of AppContext::theDateAndTime holds the window, the row's caption in the normal
// program carries the date prefix, and dateWindowChanged(row) tells the main window to redraw
// the row's caption in its lists.

#include "core/schedule/DateWindowDialogModel.h"
#include "core/services/AppContext.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QMenu;

namespace Ui {
class FDTsel;
}

namespace halvane::gui {

class TFDTsel : public QDialog {
    Q_OBJECT

  public:
    explicit TFDTsel(services::AppContext& context, QWidget* parent = nullptr);
    ~TFDTsel() override;

    // The row (0-based) the next show works on; the first row when none is selected.
    void setRow(int row) { row_ = row < 0 ? 0 : row; }
    schedule::DateWindowDialogModel& model() { return model_; }

  signals:
    void dateWindowChanged(int row);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void openList(QLineEdit* field);
    void SetTime(QAction* action);
    void cal1Click(const QDate& day);
    void cal2Click(const QDate& day);
    void rg1Click(bool nonStop);
    void Button1Click();
    void refreshFromModel();

    services::AppContext& context_;
    schedule::DateWindowDialogModel model_;
    std::unique_ptr<Ui::FDTsel> ui_;
    std::array<QLineEdit*, 4> fields_{};
    QMenu* pm1_ = nullptr;
    QMenu* pm2_ = nullptr;
    QLineEdit* listTarget_ = nullptr;
    int row_ = 0;
};

} // namespace halvane::gui
