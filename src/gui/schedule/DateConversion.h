#pragma once
// Between the core's calendar dates and Qt's, for the date pickers of the schedule windows.

#include "core/schedule/CalendarDate.h"

#include <QDate>

namespace halvane::gui {

inline QDate toQDate(const schedule::CalendarDate& d) {
    return QDate(d.year, d.month, d.day);
}

inline schedule::CalendarDate fromQDate(const QDate& d) {
    return schedule::CalendarDate{d.year(), d.month(), d.day()};
}

} // namespace halvane::gui
