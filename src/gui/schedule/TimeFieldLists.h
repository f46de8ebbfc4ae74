#pragma once
// The time fields of the schedule windows: small read-only fields whose value is chosen from
// an hour or a minute pop-up list. A list opens when the left mouse button goes down on the
// field, from the keyboard (Space, Enter, F4, Alt+Down or Down) and as the field's context
// menu; typed characters are discarded.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QMenu;
class QWidget;

namespace halvane::gui {

// One pop-up list: a menu named `menuName` with one action per caption, named
// actionNames[i], carrying values[i] as its data.
QMenu* makeTimeList(QWidget* parent, const QString& menuName, const QStringList& captions,
                    const QStringList& values, const QStringList& actionNames);

// "0".."23" captions with "00".."23" values (or the captions themselves as values), named
// prefix + "0" .. prefix + "23".
QMenu* makeHourList(QWidget* parent, const QString& menuName, const QString& actionPrefix,
                    bool twoDigitCaptions);
// "0", "5" .. "55" (or "00", "05" .. "55") with "00" .. "55" values.
QMenu* makeMinuteList(QWidget* parent, const QString& menuName, const QString& actionPrefix,
                      bool twoDigitCaptions);

// Shows `menu` under `field`, with the item of the field's current value active so the
// keyboard starts there. Does not block: the choice arrives through the menu's triggered().
void popUpTimeList(QMenu* menu, QLineEdit* field);

// Makes `field` a list-driven time field and calls `open` whenever its list should open.
void makeTimeField(QLineEdit* field, std::function<void(QLineEdit*)> open);

} // namespace halvane::gui
