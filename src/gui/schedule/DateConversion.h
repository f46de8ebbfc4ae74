#pragma once
// Between the core's calendar dates and Qt's, for the date pickers of the schedule windows.

#include "core/schedule/CalendarDate.h"

#include <QDate>

namespace halvane::gui {

inline QDate toQDate(const CalendarDate& d) {
    return QDate(d.year, d.month, d.day);
}

inline CalendarDate fromQDate(const QDate& d) {
    return CalendarDate{d.year(), d.month(), d.day()};
}

} // namespace halvane::gui
