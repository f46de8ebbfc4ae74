/*
 * Pairs a masked line edit with a tool button that drops a calendar down inside a menu. Typing and
 * picking both end in choose(), which stores the date and emits dateChosen only when the date
 * differs from the one shown. Typed text is checked once editing finishes, by the core's
 * day-month-year reader; text it refuses is replaced by the shown date, and dateRefused is
 * emitted. setDate() is the quiet path, used by the constructor and by choose() itself.
 */
#include "gui/schedule/DatePickerField.h"

#include "core/schedule/CalendarDate.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace halvane::gui {

DatePickerField::DatePickerField(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)),
      popup_(new QMenu(this)), calendar_(new QCalendarWidget(popup_)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_);
    layout->addWidget(button_);

    edit_->setObjectName(QStringLiteral("dateText"));
    // Digits only, the separators stand.
    edit_->setInputMask(QStringLiteral("99-99-9999"));
    edit_->setAlignment(Qt::AlignCenter);
    // The minimum width comes from the font: a sample one digit longer than the mask, plus 16
    // pixels of margin.
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) +
                           16);
    // The filter sees F4 and Alt+Down before the edit handles them.
    edit_->installEventFilter(this);
    // Focus given to the field lands in the edit.
    setFocusProxy(edit_);

    button_->setObjectName(QStringLiteral("calendarButton"));
    button_->setArrowType(Qt::DownArrow);
    // Clicking the button does not take focus away from the edit.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolTip(tr("Calendar"));
    button_->setAccessibleName(tr("Calendar"));

    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar sits in the menu through a widget action, so it pops up and closes like a menu.
    auto* action = new QWidgetAction(popup_);
    action->setDefaultWidget(calendar_);
    popup_->addAction(action);

    connect(button_, &QToolButton::clicked, this, &DatePickerField::showCalendar);
    connect(calendar_, &QCalendarWidget::clicked, this, &DatePickerField::choose);
    connect(calendar_, &QCalendarWidget::activated, this, &DatePickerField::choose);
    connect(edit_, &QLineEdit::editingFinished, this, &DatePickerField::typingFinished);
    // Starts on today's date without emitting dateChosen.
    setDate(QDate::currentDate());
}

void DatePickerField::setDate(const QDate& date) {
    date_ = date;
    edit_->setText(date.toString(format()));
    // Marks the text just set as unedited.
    edit_->setModified(false);
}

void DatePickerField::showCalendar() {
    if (!isEnabled())
        return;
    calendar_->setSelectedDate(date_);
    // Turns the calendar to the month of the shown date rather than the page last viewed.
    calendar_->setCurrentPage(date_.year(), date_.month());
    // Drops down from the edit's lower left corner.
    popup_->popup(edit_->mapToGlobal(QPoint(0, edit_->height())));
    calendar_->setFocus();
}

bool DatePickerField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Down && key->modifiers().testFlag(Qt::AltModifier))) {
            showCalendar();
            // Consumed, so the edit does not act on the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DatePickerField::typingFinished() {
    const QString typed = edit_->text();
    // Leaving the field with the shown date unchanged neither reads it nor emits anything.
    if (typed == date_.toString(format()))
        return;
    // The core reader is the one that reads the stored dates: what it takes, the field takes.
    const auto read = schedule::CalendarDate::parseDayMonthYear(typed.toStdString());
    if (!read) {
        // Writes date_ back into the edit, undoing the typing: "29-02-2027" is refused and the
        // previous date shows again.
        setDate(date_);
        emit dateRefused(typed);
        return;
    }
    // A typed date goes through the same path as a date picked in the calendar.
    choose(QDate(read->year, read->month, read->day));
}

void DatePickerField::choose(const QDate& date) {
    // The popup is closed first, whether or not the date is taken, because choose() is also the
    // calendar's click handler.
    popup_->close();
    if (!date.isValid())
        return;
    // Compared before setDate() overwrites date_.
    const bool changed = date != date_;
    setDate(date);
    if (changed)
        emit dateChosen(date);
}

} // namespace halvane::gui
