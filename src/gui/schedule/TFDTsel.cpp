/*
 * Edits the date window of one normal-program row through a DateWindowDialogModel. Each handler
 * passes its change to the model, then refreshFromModel() redraws every control from the model.
 * The widgets therefore hold no state of their own. showEvent loads the model from
 * AppContext::theDateAndTime for row_, using today's date from the context clock. The four time
 * fields are read-only and are filled from an hour list (odd fields) or a minute list (even
 * fields). OK runs the model's validate, writes the caption back when the row is listed, and emits
 * dateWindowChanged.
 */
#include "gui/schedule/TFDTsel.h"

#include "gui/schedule/DateConversion.h"
#include "gui/schedule/TimeFieldLists.h"
#include "ui_TFDTsel.h"

#include <QAction>
#include <QMenu>

namespace halvane::gui {

TFDTsel::TFDTsel(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::FDTsel>()) {
    ui_->setupUi(this);
    // Order matters: fields_[i] is DateWindowField i + 1, and the names Edit1..Edit4 give openList
    // and SetTime the same numbers.
    fields_ = {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4};
    for (QLineEdit* f : fields_)
        makeTimeField(f, [this](QLineEdit* field) { openList(field); });
    // Captions without a leading zero; the action data is still two digits.
    pm1_ = makeHourList(this, QStringLiteral("pm1"), QStringLiteral("N"), false);
    pm2_ = makeMinuteList(this, QStringLiteral("pm2"), QStringLiteral("S"), false);
    connect(pm1_, &QMenu::triggered, this, &TFDTsel::SetTime);
    connect(pm2_, &QMenu::triggered, this, &TFDTsel::SetTime);
    // The packed date bytes hold the year less 2000 in two digits.
    for (QCalendarWidget* cal : {ui_->cal1, ui_->cal2}) {
        cal->setMinimumDate(QDate(2000, 1, 1));
        cal->setMaximumDate(QDate(2099, 12, 31));
    }
    connect(ui_->cal1, &QCalendarWidget::clicked, this, &TFDTsel::cal1Click);
    connect(ui_->cal1, &QCalendarWidget::activated, this, &TFDTsel::cal1Click);
    connect(ui_->cal2, &QCalendarWidget::clicked, this, &TFDTsel::cal2Click);
    connect(ui_->cal2, &QCalendarWidget::activated, this, &TFDTsel::cal2Click);
    connect(ui_->rg1Item0, &QRadioButton::clicked, this, [this] { rg1Click(false); });
    connect(ui_->rg1Item1, &QRadioButton::clicked, this, [this] { rg1Click(true); });
    connect(ui_->Button1, &QPushButton::clicked, this, &TFDTsel::Button1Click);
    // Cancel rejects without running validate.
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TFDTsel::~TFDTsel() = default;

void TFDTsel::showEvent(QShowEvent* event) {
    // Reset at every show from theDateAndTime for row_ and from today's date, then drawn.
    model_.show(context_.theDateAndTime, row_, schedule::CalendarDate::today(context_.clock));
    refreshFromModel();
    QDialog::showEvent(event);
}

void TFDTsel::refreshFromModel() {
    // The calendars' signals are blocked while they are set from the model, so redrawing cannot
    // feed a change back into it.
    const QSignalBlocker block1(ui_->cal1);
    const QSignalBlocker block2(ui_->cal2);
    ui_->cal1->setSelectedDate(toQDate(model_.startDate()));
    // The end day can never be chosen before the start day.
    ui_->cal2->setMinimumDate(toQDate(model_.startDate()));
    ui_->cal2->setSelectedDate(toQDate(model_.endDate()));
    ui_->edt1->setText(QString::fromStdString(model_.startDateText()));
    ui_->edt2->setText(QString::fromStdString(model_.endDateText()));
    // Index 0..3 of fields_ maps to DateWindowField 1..4.
    for (int i = 0; i < 4; ++i)
        fields_[i]->setText(
            QString::fromStdString(model_.field(static_cast<schedule::DateWindowField>(i + 1))));
    // Both radio buttons and CheckBox1 mirror the model's non-stop flag.
    ui_->rg1Item0->setChecked(!model_.nonStop());
    ui_->rg1Item1->setChecked(model_.nonStop());
    ui_->CheckBox1->setChecked(model_.nonStop());
}

void TFDTsel::openList(QLineEdit* field) {
    // The field number comes from the object name after "Edit": "Edit3" gives 3. Any other name
    // gives a number outside 1..4 and is ignored.
    const int i = field->objectName().mid(4).toInt();
    if (i < 1 || i > 4)
        return;
    // Remembered because the menu's triggered signal does not say which field opened it; SetTime
    // reads it.
    listTarget_ = field;
    // Odd fields are hours and even fields are minutes: Edit3 opens pm1_, Edit4 opens pm2_.
    popUpTimeList(i % 2 == 1 ? pm1_ : pm2_, field);
}

void TFDTsel::SetTime(QAction* action) {
    if (!listTarget_)
        return;
    const int i = listTarget_->objectName().mid(4).toInt();
    if (i < 1 || i > 4)
        return;
    // Passes the action's two-digit data, such as "05", not its caption.
    model_.setTime(static_cast<schedule::DateWindowField>(i),
                   action->data().toString().toStdString());
    // The field text comes back from the model, not from the action.
    refreshFromModel();
}

void TFDTsel::cal1Click(const QDate& day) {
    model_.clickStartCalendar(fromQDate(day));
    refreshFromModel();
}

void TFDTsel::cal2Click(const QDate& day) {
    model_.clickEndCalendar(fromQDate(day));
    refreshFromModel();
}

void TFDTsel::rg1Click(bool nonStop) {
    model_.setNonStop(context_.theDateAndTime, nonStop);
    refreshFromModel();
}

void TFDTsel::Button1Click() {
    const int row = model_.row();
    program::DisplayProgram& program = context_.normalProgram;
    // A row past the working count still goes through validate, but with an empty caption, and no
    // caption is written back.
    const bool listed = row < program.workingCount();
    const std::string caption = listed ? program.item(row).caption : std::string();
    const std::string newCaption = model_.validate(context_.theDateAndTime, caption);
    if (listed)
        program.item(row).caption = newCaption;
    accept();
    // Emitted after accept() has hidden the window.
    emit dateWindowChanged(row);
}

} // namespace halvane::gui
