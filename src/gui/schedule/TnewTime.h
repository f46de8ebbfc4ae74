#pragma once
// The special-periods window: three periods, each a start and an end date with hour and
// minute, during which the sign shows the special program. The pickers cannot hold a day that
// does not exist, and the points are kept in time order after every choice. A row whose flag
// is set is locked and sends its start point twice.
//
// When it closes, answer() hands back whether "VALIDER" validated it, the periods' body and the
// period text for the history entry; whoever opened it decides what follows (the send flow
// goes on with a full send of the special program, or cancels it).

#include "core/schedule/SpecialPeriodsDialogModel.h"
#include "core/services/AppContext.h"
#include "core/services/SendSession.h"
#include "gui/sendflow/FlowTexts.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenu;

namespace Ui {
class newTime;
}

namespace halvane::gui {

class DatePickerField;

class TnewTime : public QDialog {
    Q_OBJECT

  public:
    explicit TnewTime(services::AppContext& context, QWidget* parent = nullptr);
    ~TnewTime() override;

    // The message keys (section [NewMessage]) of the texts this window composes.
    static const std::vector<FlowTextKey>& messageKeys();

    // Loads a SpecialPeriodText (from a project or a history entry) and writes the keys. A text
    // without "-" changes nothing. Returns the message shown when it could not be loaded.
    std::optional<QString> Writeini(const QString& specialPeriodText);

    schedule::SpecialPeriodsDialogModel& model() { return model_; }
    // The periods as the window left them when it last closed.
    const services::SpecialPeriodsAnswer& answer() const { return answer_; }

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString text(const char* key) const;
    void openList(QLineEdit* field);
    void PopuClick(QAction* action);
    void pickerChanged(int point, const QDate& date);
    void pickerRefused(const QString& typed);
    void chkClick(int row, bool on);
    void Button1Click();
    void refreshFromModel();

    services::AppContext& context_;
    schedule::SpecialPeriodsDialogModel model_;
    std::unique_ptr<Ui::newTime> ui_;
    std::array<DatePickerField*, schedule::kSpecialPoints> pickers_{};
    std::array<QLineEdit*, schedule::kSpecialFields> fields_{};
    std::array<QCheckBox*, schedule::kSpecialRows> rowFlags_{};
    QMenu* pm1_ = nullptr;
    QMenu* pm2_ = nullptr;
    QLineEdit* listTarget_ = nullptr;
    bool refreshing_ = false;
    services::SpecialPeriodsAnswer answer_;
};

} // namespace halvane::gui
