/*
 * Builds the hour and minute pop-up menus for read-only time fields. It wires each field so that a
 * left click, a context-menu request or one of several keys calls the caller's open function. Each
 * menu action carries a two-digit value in its data, whatever its caption, and is named from a
 * prefix plus its position. popUpTimeList opens a menu under a field and highlights the entry
 * equal to the field's number. The caller connects the menu's triggered signal to take the value.
 */
#include "gui/schedule/TimeFieldLists.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace halvane::gui {

namespace {

class TimeFieldFilter final : public QObject {
  public:
    // Parented to the field, so the filter is deleted along with it.
    TimeFieldFilter(QLineEdit* field, std::function<void(QLineEdit*)> open)
        : QObject(field), field_(field), open_(std::move(open)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled field gets its normal handling, so no list opens.
        if (watched != field_ || !field_->isEnabled())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other mouse buttons pass on to the edit.
            if (mouse->button() != Qt::LeftButton)
                return false;
            // Focus is set by hand because the press is swallowed before the edit could take
            // focus.
            field_->setFocus(Qt::MouseFocusReason);
            open_(field_);
            return true;
        }
        case QEvent::ContextMenu:
            field_->setFocus(Qt::MouseFocusReason);
            open_(field_);
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F4:
            case Qt::Key_Down:
                open_(field_);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
                // Tab and Backtab still move focus and Escape still reaches the window.
                return false;
            default:
                // The value comes from the lists only.
                return !key->text().isEmpty();
            }
        }
        default:
            return false;
        }
    }

  private:
    QLineEdit* field_;
    std::function<void(QLineEdit*)> open_;
};

// Counts from `from` to `to` by `step`: (0, 55, 5) gives the 12 values 0..55, and twoDigits pads 5
// to "05".
QStringList numbers(int from, int to, int step, bool twoDigits) {
    QStringList out;
    for (int n = from; n <= to; n += step)
        out << (twoDigits ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))
                          : QString::number(n));
    return out;
}

// names("N", 24) gives "N0" to "N23".
QStringList names(const QString& prefix, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

QMenu* makeTimeList(QWidget* parent, const QString& menuName, const QStringList& captions,
                    const QStringList& values, const QStringList& actionNames) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(menuName);
    for (int i = 0; i < captions.size(); ++i) {
        QAction* action = menu->addAction(captions[i]);
        // value(i) gives an empty string when values or actionNames are shorter than captions.
        action->setObjectName(actionNames.value(i));
        action->setData(values.value(i));
    }
    return menu;
}

QMenu* makeHourList(QWidget* parent, const QString& menuName, const QString& actionPrefix,
                    bool twoDigitCaptions) {
    // The caption may read "7" or "07"; the data is always "07".
    return makeTimeList(parent, menuName, numbers(0, 23, 1, twoDigitCaptions),
                        numbers(0, 23, 1, true), names(actionPrefix, 24));
}

QMenu* makeMinuteList(QWidget* parent, const QString& menuName, const QString& actionPrefix,
                      bool twoDigitCaptions) {
    return makeTimeList(parent, menuName, numbers(0, 55, 5, twoDigitCaptions),
                        numbers(0, 55, 5, true), names(actionPrefix, 12));
}

void popUpTimeList(QMenu* menu, QLineEdit* field) {
    QAction* current = nullptr;
    // "07" reads as 7; empty or non-numeric text reads as 0 and marks the 0 entry.
    const int value = field->text().toInt();
    for (QAction* action : menu->actions())
        if (action->data().toString().toInt() == value)
            current = action;
    menu->popup(field->mapToGlobal(QPoint(0, field->height())));
    // Nothing is highlighted when the value is not in the list, for example a minute of 07 against
    // five-minute steps.
    if (current)
        menu->setActiveAction(current);
}

void makeTimeField(QLineEdit* field, std::function<void(QLineEdit*)> open) {
    // Read-only keeps typing out; the filter turns clicks and keys into opening the list.
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setContextMenuPolicy(Qt::DefaultContextMenu);
    field->setCursor(Qt::PointingHandCursor);
    field->setAlignment(Qt::AlignCenter);
    // One filter per field, owned by that field.
    field->installEventFilter(new TimeFieldFilter(field, std::move(open)));
}

} // namespace halvane::gui
