#pragma once
// A date field for the special periods: the date typed as "dd-MM-yyyy" or picked in a
// calendar that drops down from its button. Only a day that exists is ever taken: a typed day
// that does not exist (29-02-2027) is refused and the field goes back to its date, so the
// window can say why. Typing is free until the field is left or Enter is pressed, so a
// 29 February can be typed day first whatever year the field showed before.

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

namespace halvane::gui {

class DatePickerField : public QWidget {
    Q_OBJECT

  public:
    explicit DatePickerField(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // Shows a date without emitting dateChosen.
    void setDate(const QDate& date);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }
    QCalendarWidget* calendarWidget() const { return calendar_; }
    // Opens the calendar under the field (also F4 or Alt+Down in the field).
    void showCalendar();

    // The form the field shows and reads.
    static QString format() { return QStringLiteral("dd-MM-yyyy"); }

  signals:
    // The user typed or picked a day that exists and differs from the one shown.
    void dateChosen(const QDate& date);
    // The user typed something that is not a day that exists; the field shows its date again.
    void dateRefused(const QString& typed);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void typingFinished();
    void choose(const QDate& date);

    QDate date_;
    QLineEdit* edit_;
    QToolButton* button_;
    QMenu* popup_;
    QCalendarWidget* calendar_;
};

} // namespace halvane::gui
