/*
 * Drives the opening-hours window from an OpeningHoursDialogModel. List choices, check boxes and
 * buttons change the model's week schedule, and refreshFromModel rewrites every field, box and
 * enabled state from it. Day fields receive their list values as strings through chooseDayTime,
 * while the four switch-time fields receive theirs as integers through WeekSchedule member
 * functions. Each show reloads the model unless it is already showing. Every close goes through
 * done, which closes the model and adds to answer_ the bodies left by Button9Click. The list that
 * popped up last writes into listTarget_.
 */
#include "gui/schedule/TtimeForm.h"

#include "core/i18n/MessageTexts.h"
#include "gui/schedule/TfrmNonStopMsg.h"
#include "gui/schedule/TimeFieldLists.h"
#include "ui_TtimeForm.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

namespace halvane::gui {

namespace {

// Returns the number following prefix, or 0 when the name does not start with it (case-sensitive):
// "Edit12" with "Edit" gives 12, "edt1" with "Edit" gives 0, and a non-numeric tail also gives 0.
int numberAfter(const QString& name, const QString& prefix) {
    return name.startsWith(prefix) ? name.mid(prefix.size()).toInt() : 0;
}

} // namespace

TtimeForm::TtimeForm(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), model_(context), ui_(std::make_unique<Ui::timeForm>()) {
    ui_->setupUi(this);
    for (int k = 1; k <= schedule::kWeekFields; ++k) {
        // Day fields Edit1..EditN: odd numbers take the hour list and even ones the minute list,
        // as openList decides.
        dayFields_[k - 1] = findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k));
        makeTimeField(dayFields_[k - 1], [this](QLineEdit* f) { openList(f); });
    }
    for (int d = 1; d <= schedule::kWeekDays; ++d)
        nonStopBoxes_[d - 1] = findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(d));
    // The switch-off (edt) and switch-on (rzdt) hour and minute fields open their own lists.
    for (QLineEdit* f : {ui_->edt1, ui_->edt2, ui_->rzdt1, ui_->rzdt2})
        makeTimeField(f, [this](QLineEdit* field) { openList(field); });

    // Day fields: "0".."23" giving "00".."23", "0".."55" giving "00".."55". Switch times: the
    // same captions, taken as numbers.
    pm1_ = makeHourList(this, QStringLiteral("pm1"), QStringLiteral("N"), false);
    pm2_ = makeMinuteList(this, QStringLiteral("pm2"), QStringLiteral("S"), false);
    pm3_ = makeHourList(this, QStringLiteral("pm3"), QStringLiteral("pm3Hour"), false);
    pm4_ = makeMinuteList(this, QStringLiteral("pm4"), QStringLiteral("pm4Minute"), false);
    pm5_ = makeHourList(this, QStringLiteral("pm5"), QStringLiteral("pm5Hour"), false);
    pm6_ = makeMinuteList(this, QStringLiteral("pm6"), QStringLiteral("pm6Minute"), false);
    connect(pm1_, &QMenu::triggered, this, &TtimeForm::dayListChosen);
    connect(pm2_, &QMenu::triggered, this, &TtimeForm::dayListChosen);
    // Makes one slot per switch list. The action's data ("00".."23" or "00".."55") is read as a
    // number, so "07" gives 7, and handed to the given WeekSchedule member; the widgets are then
    // refreshed.
    const auto switchChoice = [this](void (schedule::WeekSchedule::*choose)(int)) {
        return [this, choose](QAction* action) {
            (model_.schedule().*choose)(action->data().toString().toInt());
            refreshFromModel();
        };
    };
    connect(pm3_, &QMenu::triggered, this,
            switchChoice(&schedule::WeekSchedule::chooseSwitchOffHour));
    connect(pm4_, &QMenu::triggered, this,
            switchChoice(&schedule::WeekSchedule::chooseSwitchOffMinute));
    connect(pm5_, &QMenu::triggered, this,
            switchChoice(&schedule::WeekSchedule::chooseSwitchOnHour));
    connect(pm6_, &QMenu::triggered, this,
            switchChoice(&schedule::WeekSchedule::chooseSwitchOnMinute));

    connect(ui_->chk_Main_Non_Stop, &QCheckBox::clicked, this, &TtimeForm::chk_Main_Non_StopClick);
    connect(ui_->chk1, &QCheckBox::clicked, this, &TtimeForm::chk1Click);
    connect(ui_->btn1, &QPushButton::clicked, this, &TtimeForm::btn1Click);
    connect(ui_->Button9, &QPushButton::clicked, this, &TtimeForm::Button9Click);
    // close goes through QDialog's reject and so through done, like the other ways out.
    connect(ui_->Button8, &QPushButton::clicked, this, &QDialog::close);

    // The warning window is a child of this window, so Qt deletes it along with the window; the
    // same instance serves every non-stop warning.
    nonStopMsg_ = new TfrmNonStopMsg(this);
    refreshFromModel();
}

TtimeForm::~TtimeForm() = default;

void TtimeForm::showEvent(QShowEvent* event) {
    // FormShow: the fields come from the settings file each time.
    if (!model_.showing()) {
        answer_ = {};
        model_.show();
    }
    refreshFromModel();
    QDialog::showEvent(event);
}

void TtimeForm::refreshFromModel() {
    const schedule::WeekSchedule& s = model_.schedule();
    for (int k = 1; k <= schedule::kWeekFields; ++k)
        dayFields_[k - 1]->setText(QString::fromStdString(s.field(k)));
    for (int d = 1; d <= schedule::kWeekDays; ++d) {
        nonStopBoxes_[d - 1]->setChecked(s.nonStop[d - 1]);
        const bool enabled = s.dayFieldsEnabled(d);
        // Each day has eight fields. weekFieldNumber gives the 1-based number of each DayField for
        // day d, and all eight follow dayFieldsEnabled(d).
        for (int f = 0; f < 8; ++f)
            dayFields_[weekFieldNumber(d, static_cast<schedule::DayField>(f)) - 1]->setEnabled(
                enabled);
    }
    {
        const QSignalBlocker block(ui_->chk_Main_Non_Stop);
        ui_->chk_Main_Non_Stop->setChecked(model_.allDaysNonStopBox());
    }
    {
        const QSignalBlocker block(ui_->chk1);
        ui_->chk1->setChecked(s.switchOff);
    }
    ui_->edt1->setText(QString::fromStdString(s.switchOffHour));
    ui_->edt2->setText(QString::fromStdString(s.switchOffMinute));
    ui_->rzdt1->setText(QString::fromStdString(s.switchOnHour));
    ui_->rzdt2->setText(QString::fromStdString(s.switchOnMinute));
    // The four switch-time fields and their labels are only ever enabled or disabled together.
    const bool switchEnabled = s.switchTimesEnabled();
    for (QWidget* w :
         {static_cast<QWidget*>(ui_->edt1), static_cast<QWidget*>(ui_->edt2),
          static_cast<QWidget*>(ui_->rzdt1), static_cast<QWidget*>(ui_->rzdt2),
          static_cast<QWidget*>(ui_->lblSwitchOn), static_cast<QWidget*>(ui_->lblSwitchOffColon),
          static_cast<QWidget*>(ui_->lblSwitchOnColon)})
        w->setEnabled(switchEnabled);
}

void TtimeForm::openList(QLineEdit* field) {
    if (!field->isEnabled())
        return;
    QMenu* menu = nullptr;
    const QString name = field->objectName();
    // Edit fields pick pm1_ or pm2_ by parity, edt1 and edt2 pick the switch-off hour and minute
    // lists, and rzdt1 and rzdt2 pick the switch-on ones; any other name opens nothing.
    if (const int k = numberAfter(name, QStringLiteral("Edit")); k > 0)
        menu = (k % 2 == 1) ? pm1_ : pm2_;
    else if (const int e = numberAfter(name, QStringLiteral("edt")); e > 0)
        menu = (e % 2 == 1) ? pm3_ : pm4_;
    else if (const int r = numberAfter(name, QStringLiteral("rzdt")); r > 0)
        menu = (r % 2 == 1) ? pm5_ : pm6_;
    if (!menu)
        return;
    listTarget_ = field;
    popUpTimeList(menu, field);
}

void TtimeForm::dayListChosen(QAction* action) {
    if (!listTarget_)
        return;
    // Only Edit fields are accepted. The action's data is passed rather than its caption, because
    // the caption "5" carries the value "05".
    const int k = numberAfter(listTarget_->objectName(), QStringLiteral("Edit"));
    if (k < 1 || k > schedule::kWeekFields)
        return;
    model_.chooseDayTime(k, action->data().toString().toStdString());
    refreshFromModel();
    // The next field of the day takes the focus, so a day can be filled in from the keyboard.
    if (const auto next = schedule::nextWeekFieldAfter(k))
        dayFields_[*next - 1]->setFocus(Qt::OtherFocusReason);
}

void TtimeForm::chk_Main_Non_StopClick(bool on) {
    const auto warning = model_.setAllDaysNonStop(on, /*byUser=*/true);
    // The boxes are refreshed before the warning opens. exec then blocks until the user answers,
    // and the model is told whether the warning was accepted.
    refreshFromModel();
    if (!warning)
        return;
    nonStopMsg_->setNonStopOn(*warning == schedule::NonStopWarning::NonStopOn);
    model_.answerNonStopWarning(nonStopMsg_->exec() == QDialog::Accepted);
}

void TtimeForm::chk1Click(bool on) {
    model_.setSwitchOff(on);
    refreshFromModel();
}

void TtimeForm::btn1Click() {
    std::string text = context_.messageTexts.text("AskTimeClose");
    if (text.empty()) {
        // No language applied yet: read the text from the language the settings name.
        i18n::MessageTexts texts;
        // If the language cannot be applied, the text stays empty and the box opens without a
        // message.
        if (applyLanguageMessages(texts, context_.programFolder, context_.settings.language()))
            text = texts.text("AskTimeClose");
    }
    QMessageBox box(QMessageBox::Question, QString(), QString::fromStdString(text), QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("AskTimeCloseBox"));
    box.exec();
}

const std::vector<FlowTextKey>& TtimeForm::messageKeys() {
    static const std::vector<FlowTextKey> keys = {
        {"OpeningHoursNotSaved",
         "The opening hours were kept for sending, but they could not be saved:"},
        {"FileWritableValidateAgain", "Check that the file can be written, then validate again "
                                      "to keep them for the next start."},
    };
    return keys;
}

void TtimeForm::Button9Click() {
    // A failed write is reported, but the window still closes with the computed bodies, so they
    // can still be sent; accept leads to done, which fills the rest of answer_.
    const schedule::WeekValidation result = model_.validate();
    answer_.bodies = result.bodies;
    if (result.writeError)
        QMessageBox::warning(
            this, windowTitle(),
            QStringList{flowText(context_.messageTexts, messageKeys(), "OpeningHoursNotSaved"),
                        errorSentence(context_.messageTexts, *result.writeError),
                        flowText(context_.messageTexts, messageKeys(), "FileWritableValidateAgain")}
                .join(QLatin1Char('\n')));
    accept();
}

void TtimeForm::done(int result) {
    // FormClose, whatever closed the window.
    const schedule::WeekDialogClose closed = model_.close();
    answer_.scheduleText = closed.historyScheduleText;
    // validated is false exactly when the model reports that the send job was cancelled.
    answer_.validated = !closed.sendJobCancelled;
    QDialog::done(result);
}

std::optional<QString> TtimeForm::Writeini(const QString& weekScheduleText) {
    const auto written = model_.writeini(weekScheduleText.toStdString());
    // The widgets are refreshed whether or not the write succeeded.
    refreshFromModel();
    if (!written)
        return errorSentence(context_.messageTexts, written.error());
    return std::nullopt;
}

} // namespace halvane::gui
