/*
 * Drives the special-periods window from its SpecialPeriodsDialogModel. Each user action (a picker
 * date, a list choice or a row flag) goes to the model's periods, and refreshFromModel then
 * rewrites every picker, field and box from them. refreshFromModel raises refreshing_ so that the
 * signals fired by its own setters do not loop back into the model. Showing reloads the model
 * unless a dialog is pending. Closing by any path runs done, which closes the model and fills
 * answer_. The pop-up lists write into whichever field last opened them, as recorded in
 * listTarget_.
 */
#include "gui/schedule/TnewTime.h"

#include "gui/schedule/DateConversion.h"
#include "gui/schedule/TimeFieldLists.h"
#include "ui_TnewTime.h"

#include "gui/schedule/DatePickerField.h"
#include <QAction>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace halvane::gui {

TnewTime::TnewTime(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), model_(context), ui_(std::make_unique<Ui::newTime>()) {
    ui_->setupUi(this);

    // Both lists show two-digit captions, and the caption is the value.
    pm1_ = makeHourList(this, QStringLiteral("pm1"), QStringLiteral("N"), true);
    pm2_ = makeMinuteList(this, QStringLiteral("pm2"), QStringLiteral("S"), true);
    // Both lists feed one slot, and PopuClick tells hour from minute by the number of the field in
    // listTarget_, not by which menu fired.
    connect(pm1_, &QMenu::triggered, this, &TnewTime::PopuClick);
    connect(pm2_, &QMenu::triggered, this, &TnewTime::PopuClick);

    for (int i = 1; i <= schedule::kSpecialPoints; ++i) {
        // Point i is looked up by its numbered object name from the form and kept in pickers_[i -
        // 1]; its accessible name and tooltip are copied onto its line edit as well.
        auto* picker = findChild<DatePickerField*>(QStringLiteral("DateTimePicker%1").arg(i));
        pickers_[i - 1] = picker;
        picker->lineEdit()->setAccessibleName(picker->accessibleName());
        picker->lineEdit()->setToolTip(picker->toolTip());
        // Order is restored once the date is complete: when the user leaves the picker or
        // presses Enter, or picks a day in the calendar; not at every typed digit.
        connect(picker, &DatePickerField::dateChosen, this,
                [this, i](const QDate& date) { pickerChanged(i, date); });
        connect(picker, &DatePickerField::dateRefused, this, &TnewTime::pickerRefused);
    }
    for (int j = 1; j <= schedule::kSpecialFields; ++j) {
        // Fields Edit1..EditN: odd numbers take the hour list and even ones the minute list, as
        // openList decides.
        fields_[j - 1] = findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(j));
        makeTimeField(fields_[j - 1], [this](QLineEdit* f) { openList(f); });
    }
    for (int r = 1; r <= schedule::kSpecialRows; ++r) {
        rowFlags_[r - 1] = findChild<QCheckBox*>(QStringLiteral("chk%1").arg(r));
        connect(rowFlags_[r - 1], &QCheckBox::toggled, this,
                [this, r](bool on) { chkClick(r, on); });
    }
    connect(ui_->Button1, &QPushButton::clicked, this, &TnewTime::Button1Click);
    // Fills the widgets once before the first show.
    refreshFromModel();
}

TnewTime::~TnewTime() = default;

const std::vector<FlowTextKey>& TnewTime::messageKeys() {
    static const std::vector<FlowTextKey> keys = {
        {"SpecialPeriodsNotSaved",
         "The special periods were kept for sending, but they could not be saved:"},
        {"FileWritableValidateAgain", "Check that the file can be written, then validate again "
                                      "to keep them for the next start."},
        {"DateNotInCalendar", "%1 is not a day of the calendar."},
        {"DateTypeAs", "Type the date as %1, for example 05-03-2027, or choose it in the "
                       "calendar."},
        {"DatesToCorrect", "Please correct the dates: %1."},
    };
    return keys;
}

// A key absent from messageKeys() comes back as the key itself.
QString TnewTime::text(const char* key) const {
    return flowText(context_.messageTexts, messageKeys(), key);
}

void TnewTime::showEvent(QShowEvent* event) {
    std::optional<schedule::SpecialDateProblem> problem;
    // When a dialog is already pending, the model and answer_ are kept and only the widgets are
    // refreshed; otherwise the answer is cleared and show() reloads the periods, possibly
    // reporting a date problem.
    if (!model_.dialogPending()) {
        answer_ = {};
        problem = model_.show();
    }
    refreshFromModel();
    QDialog::showEvent(event);
    if (problem) {
        // Told once the window is up, so the message stands over it: the date form, then which
        // file and key hold what.
        const QString text =
            QString::fromStdString(problem->message()) + QStringLiteral("\n\n") +
            errorSentence(context_.messageTexts, problem->error(context_.settings));
        QMetaObject::invokeMethod(
            this, [this, text] { QMessageBox::warning(this, windowTitle(), text); },
            Qt::QueuedConnection);
    }
}

void TnewTime::refreshFromModel() {
    // While refreshing_ is set, pickerChanged and chkClick return at once, so the setDate and
    // setChecked calls below do not write back into the model halfway through.
    refreshing_ = true;
    const schedule::SpecialPeriods& p = model_.periods();
    for (int i = 1; i <= schedule::kSpecialPoints; ++i)
        pickers_[i - 1]->setDate(toQDate(p.dateOf(i)));
    for (int j = 1; j <= schedule::kSpecialFields; ++j)
        fields_[j - 1]->setText(QString::fromStdString(p.field(j)));
    for (int r = 1; r <= schedule::kSpecialRows; ++r) {
        rowFlags_[r - 1]->setChecked(p.rowFlags[r - 1]);
        const bool enabled = p.rowControlsEnabled(r);
        // Row r owns pickers 2r-1 and 2r and fields 4r-3..4r; for row 2 that means pickers 3 and 4
        // (indices 2 and 3) and fields 5 to 8, all enabled or disabled together.
        pickers_[2 * r - 2]->setEnabled(enabled);
        pickers_[2 * r - 1]->setEnabled(enabled);
        for (int j = 4 * r - 3; j <= 4 * r; ++j)
            fields_[j - 1]->setEnabled(enabled);
    }
    refreshing_ = false;
}

void TnewTime::openList(QLineEdit* field) {
    if (!field->isEnabled())
        return;
    // Takes the number after "Edit": "Edit7" gives 7, which is odd, so the hour list opens;
    // "Edit8" opens the minute list. A name with no number gives 0 and opens nothing.
    const int j = field->objectName().mid(4).toInt();
    if (j < 1 || j > schedule::kSpecialFields)
        return;
    listTarget_ = field;
    popUpTimeList(j % 2 == 1 ? pm1_ : pm2_, field);
}

void TnewTime::PopuClick(QAction* action) {
    if (!listTarget_)
        return;
    const int j = listTarget_->objectName().mid(4).toInt();
    if (j < 1 || j > schedule::kSpecialFields)
        return;
    // The caption is passed as the value; the two are equal here because both lists were built
    // with two-digit captions.
    model_.periods().popuClick(j, action->text().toStdString());
    refreshFromModel();
}

void TnewTime::pickerChanged(int point, const QDate& date) {
    if (refreshing_ || !date.isValid())
        return;
    // An unchanged date is ignored, so a refresh that sets the same day again does not start
    // another write and refresh.
    if (fromQDate(date) == model_.periods().dateOf(point))
        return;
    model_.periods().setDate(point, fromQDate(date));
    refreshFromModel();
}

void TnewTime::pickerRefused(const QString& typed) {
    // Names the refused text and the expected date form; exec blocks until the user presses OK.
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    text("DateNotInCalendar").arg(typed) + QLatin1Char('\n') +
                        text("DateTypeAs").arg(QString::fromLatin1(schedule::kSpecialDateForm)),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("DateRefusedBox"));
    box.exec();
}

void TnewTime::chkClick(int row, bool on) {
    if (refreshing_)
        return;
    model_.periods().setRowFlag(row, on);
    refreshFromModel();
}

void TnewTime::Button1Click() {
    // A period that ends before it starts would make no sense to the sign (possible only with
    // dates loaded from an edited settings file): say which one, and keep the window open.
    if (const auto ordered = model_.periods().periodOrderProblem(); !ordered) {
        QMessageBox::warning(
            this, windowTitle(),
            text("DatesToCorrect").arg(errorSentence(context_.messageTexts, ordered.error())));
        return;
    }
    // Validation runs only after the order check passes. A save failure is reported but does not
    // stop the window from closing, so the periods are still used. accept ends in done, which
    // completes answer_.
    const schedule::SpecialValidation result = model_.validate();
    answer_.timeness = result.timeness;
    if (result.writeError)
        QMessageBox::warning(this, windowTitle(),
                             QStringList{text("SpecialPeriodsNotSaved"),
                                         errorSentence(context_.messageTexts, *result.writeError),
                                         text("FileWritableValidateAgain")}
                                 .join(QLatin1Char('\n')));
    accept();
}

void TnewTime::done(int result) {
    // Every way of closing (accept, reject or close) reaches done, so answer_ always gets the
    // history text; validated is false exactly when the model cancelled the send job.
    const schedule::SpecialDialogClose closed = model_.close();
    answer_.periodText = closed.historySpecialPeriodText;
    answer_.validated = !closed.sendJobCancelled;
    QDialog::done(result);
}

std::optional<QString> TnewTime::Writeini(const QString& specialPeriodText) {
    const auto written = model_.writeini(specialPeriodText.toStdString());
    // The widgets are refreshed even when loading failed, so they show whatever the model now
    // holds.
    refreshFromModel();
    if (!written)
        return errorSentence(context_.messageTexts, written.error());
    return std::nullopt;
}

} // namespace halvane::gui
