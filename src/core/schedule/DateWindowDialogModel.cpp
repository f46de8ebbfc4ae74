/*
 * Holds the date-window dialog's state between events. show() fills the row, dates, four time
 * texts and NON-STOP from the record. The calendar, checkbox and time-list events keep the end
 * from falling before the start. validate() writes everything back to the record and builds the
 * new caption. Only setNonStop and validate change the record; the other events touch the model
 * alone, so nothing else is stored before OK.
 */
#include "core/schedule/DateWindowDialogModel.h"

#include "core/bytes/Hex.h"
#include "core/program/Captions.h"
#include "core/schedule/ScheduleFieldText.h"

#include <charconv>
#include <cstdio>

namespace halvane::schedule {

std::string shortDateText(const CalendarDate& date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date.day, date.month, date.year);
    return buffer;
}

std::optional<CalendarDate> parseShortDate(std::string_view text) {
    return CalendarDate::parseDayMonthYear(text, "/-.");
}

std::string captionWithDateWindow(std::string_view caption, bool hadWindow,
                                  std::string_view prefix) {
    if (!hadWindow)
        return std::string(prefix) + std::string(caption);
    return program::withDatePrefix(caption, prefix);
}

void DateWindowDialogModel::show(const program::TheDateAndTime& record, int row,
                                 CalendarDate today) {
    // An out-of-range row falls back to row 0, so the record's arrays are never indexed outside
    // their rows.
    row_ = program::TheDateAndTime::validRow(row) ? row : 0;
    start_ = today;
    end_ = today;
    fields_ = {"00", "00", "23", "59"};
    if (record.flag[row_] == 1) {
        // A stored date this system cannot read shows today rather than failing the dialog.
        start_ = parseShortDate(record.dates[row_]).value_or(today);
        // A missing or unreadable end date becomes the start date, and an end before the start is
        // pulled up to it, so the shown range is never reversed.
        end_ = parseShortDate(record.datee[row_]).value_or(start_);
        if (end_ < start_)
            end_ = start_;
        for (int i = 0; i < 4; ++i)
            fields_[i] = bytes::hexByte(record.date_time[row_][6 + i]);
    }
    nonStop_ = record.Ctimeflag == 1;
}

void DateWindowDialogModel::endTimeTakesStartTime() {
    fieldRef(DateWindowField::EndHour) = field(DateWindowField::StartHour);
    fieldRef(DateWindowField::EndMinute) = field(DateWindowField::StartMinute);
}

void DateWindowDialogModel::clickStartCalendar(CalendarDate day) {
    start_ = day;
    end_ = day;
    endTimeTakesStartTime();
}

void DateWindowDialogModel::clickEndCalendar(CalendarDate day) {
    // Ties are accepted: choosing the start day itself makes a one-day window, and the end time
    // then takes the start time.
    if (!(day < start_))
        end_ = day;
    if (end_ == start_)
        endTimeTakesStartTime();
}

void DateWindowDialogModel::setNonStop(program::TheDateAndTime& record, bool on) {
    nonStop_ = on;
    record.Ctimeflag = on ? 1 : 0;
    if (!on)
        endTimeTakesStartTime();
}

void DateWindowDialogModel::setTime(DateWindowField focused, std::string_view value) {
    const std::string v(value);
    // With NON-STOP over several days, the value goes to the focused field alone, with no ordering
    // check.
    if (nonStop_ && start_ != end_) {
        fieldRef(focused) = v;
        return;
    }
    std::string& SH = fieldRef(DateWindowField::StartHour);
    std::string& SM = fieldRef(DateWindowField::StartMinute);
    std::string& EH = fieldRef(DateWindowField::EndHour);
    std::string& EM = fieldRef(DateWindowField::EndMinute);
    const auto n = [](const std::string& t) { return scheduleFieldNumber(t); };
    switch (focused) {
    case DateWindowField::StartHour:
        // Changing a start field copies the value into the matching end field, so the end starts
        // equal to the start.
        SH = EH = v;
        break;
    case DateWindowField::StartMinute:
        SM = EM = v;
        break;
    case DateWindowField::EndHour:
        // Example: with start 08:30, an end hour of 07 is refused and 09 is taken. An end minute
        // below 30 is then raised to 30 whatever the end hour is.
        if (n(v) >= n(SH))
            EH = v;
        if (n(EM) < n(SM))
            EM = SM;
        break;
    case DateWindowField::EndMinute:
        // An end minute is taken only when the end stays at or after the start. With start 08:30
        // and end hour 08, 15 is refused and 45 is taken.
        if (n(EH) > n(SH) || (n(EH) == n(SH) && n(v) >= n(SM)))
            EM = v;
        break;
    }
}

std::string DateWindowDialogModel::validate(program::TheDateAndTime& record,
                                            std::string_view currentCaption) const {
    // Read before the window is stored, since storing marks the row as having one; the caption
    // needs to know whether an old prefix must be replaced.
    const bool hadWindow = record.flag[row_] == 1;
    record.dates[row_] = startDateText();
    record.datee[row_] = endDateText();
    const auto n = [this](DateWindowField f) { return scheduleFieldNumber(field(f)); };
    record.setWindow(row_, start_.year, start_.month, start_.day, end_.year, end_.month, end_.day,
                     n(DateWindowField::StartHour), n(DateWindowField::StartMinute),
                     n(DateWindowField::EndHour), n(DateWindowField::EndMinute));
    const std::string prefix =
        program::dateWindowCaptionPrefix(start_.day, start_.month, end_.day, end_.month);
    return captionWithDateWindow(currentCaption, hadWindow, prefix);
}

} // namespace halvane::schedule
