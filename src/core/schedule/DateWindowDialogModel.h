#pragma once
// The date-window dialog (TFDTsel) without its widgets: it gives one row of a display program
// a range of dates and hours (an entry of TheDateAndTime) and sets the program-wide NON-STOP
// flag Ctimeflag. The window keeps one instance and forwards its events here.
//
// Dates are shown in the short date form "dd/MM/yyyy"; that text is what dates/datee keep.

#include "core/program/TheDateAndTime.h"
#include "core/schedule/CalendarDate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::schedule {

// Start hour, start minute, end hour, end minute: the dialog's Edit1 .. Edit4.
enum class DateWindowField { StartHour = 1, StartMinute, EndHour, EndMinute };

// The short date form of the dialog's date fields.
std::string shortDateText(const CalendarDate& date);
// Reads a stored dates/datee text: day, month and four-digit year separated by "/", "-" or
// ".", as different systems wrote it. Nothing for "NO" or any other text.
std::optional<CalendarDate> parseShortDate(std::string_view text);

// The caption of the row once it has the window `prefix`: put before the whole caption when the
// row had no window, replacing the old prefix (keeping position number and label) when it had.
std::string captionWithDateWindow(std::string_view caption, bool hadWindow,
                                  std::string_view prefix);

class DateWindowDialogModel {
  public:
    // FormShow for a row (0..44): a row with a window shows its dates and the hours of its
    // date_time bytes 6..9 (two hexadecimal digits each); any other row shows today and
    // 00:00 to 23:59. NON-STOP shows Ctimeflag.
    void show(const program::TheDateAndTime& record, int row, CalendarDate today);

    int row() const { return row_; }
    const CalendarDate& startDate() const { return start_; }
    const CalendarDate& endDate() const { return end_; }
    // edt1, edt2.
    std::string startDateText() const { return shortDateText(start_); }
    std::string endDateText() const { return shortDateText(end_); }
    const std::string& field(DateWindowField f) const { return fields_[static_cast<int>(f) - 1]; }
    bool nonStop() const { return nonStop_; }

    // cal1: start and end date become the day, the end time takes the start time.
    void clickStartCalendar(CalendarDate day);
    // cal2: a day before the start date is ignored; when start and end are then the same day,
    // the end time takes the start time.
    void clickEndCalendar(CalendarDate day);
    // rg1 / CheckBox1: sets Ctimeflag; clearing it also sets the end time to the start time.
    void setNonStop(program::TheDateAndTime& record, bool on);
    // SetTime: a value from the hour or minute list for a time field. With NON-STOP over
    // several days any value is taken; otherwise the end may not fall before the start.
    void setTime(DateWindowField focused, std::string_view value);

    // "OK": stores the window in the row's entry (dates, datee, flag 1, date_time bytes 0..9,
    // Tanswer) and returns the row's new caption, given its current one.
    std::string validate(program::TheDateAndTime& record, std::string_view currentCaption) const;

  private:
    std::string& fieldRef(DateWindowField f) { return fields_[static_cast<int>(f) - 1]; }
    void endTimeTakesStartTime();

    int row_ = 0;
    CalendarDate start_;
    CalendarDate end_;
    std::array<std::string, 4> fields_{"00", "00", "23", "59"};
    bool nonStop_ = true;
};

} // namespace halvane::schedule