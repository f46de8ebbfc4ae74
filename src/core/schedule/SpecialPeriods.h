#pragma once
// The special periods of the special program: the state of the special-periods dialog
// (TnewTime) without its widgets. Three rows, each a start point and an end point; the six
// points are numbered 1..6 (row 1 start, row 1 end, row 2 start, ...). Point i is a date and
// the time fields 2i - 1 (hour) and 2i (minute), the dialog's Edit1 .. Edit12, held as their
// texts. A row whose flag is set sends its start point twice.

#include "core/Result.h"
#include "core/schedule/CalendarDate.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace halvane::schedule {

inline constexpr int kSpecialPoints = 6;
inline constexpr int kSpecialFields = 12;
inline constexpr int kSpecialRows = 3;
inline constexpr int kSpecialPeriodTextLength = 87;

// The pickers' date form, shown when a stored date cannot be read.
inline constexpr const char* kSpecialDateForm = "dd-MM-yyyy";

struct SpecialPeriods {
    std::array<CalendarDate, kSpecialPoints> dates{}; // DateTimePicker1 .. 6
    std::array<std::string, kSpecialFields> fields;   // Edit1 .. Edit12
    std::array<bool, kSpecialRows> rowFlags{};        // chk1 .. chk3

    // The dialog as created: every date today, start fields "00", end fields "23" and "55".
    static SpecialPeriods initial(CalendarDate today);

    std::string& field(int fieldNumber);
    const std::string& field(int fieldNumber) const;
    std::string& hourOf(int point) { return field(2 * point - 1); }
    std::string& minuteOf(int point) { return field(2 * point); }
    const std::string& hourOf(int point) const { return field(2 * point - 1); }
    const std::string& minuteOf(int point) const { return field(2 * point); }
    CalendarDate& dateOf(int point);
    const CalendarDate& dateOf(int point) const;

    // PopuClick: the field takes the chosen text; a row's start field also sets the row's end
    // hour and minute to the start time; then the points are put back in order from the
    // field's point.
    void popuClick(int fieldNumber, std::string_view value);
    // A date picker closed on a date (DateTimePicker1Change ..).
    void setDate(int point, CalendarDate date);
    // chk1 .. chk3. The row's pickers and fields can be edited only while the flag is off.
    void setRowFlag(int row, bool on) { rowFlags.at(row - 1) = on; }
    bool rowControlsEnabled(int row) const { return !rowFlags.at(row - 1); }

    // Points compare by date, then hour, then minute. From point i on, each point that is
    // earlier than its predecessor takes the predecessor's date and time.
    void restoreOrderFrom(int point);
    // True when point a lies after point b.
    bool isLater(int a, int b) const;

    // Timeness, special form: per point YYYYMMDD, hour, minute (72 digits); a flagged row's
    // end point repeats its start point.
    std::string timeness() const;

    // SpecialPeriodText: six dates "dd-MM-yyyy", twelve two-character fields, three flags.
    std::string toText() const;

    // The first row (1..3) whose end point, as timeness() sends it, lies before its start
    // point; nothing when every period ends at or after its start. A flagged row sends its
    // start twice and never ends before it starts.
    std::optional<int> rowEndingBeforeStart() const;
    // "special period 2 ends on 17-12-2025 at 10:00, before it starts on 17-12-2025 at
    // 23:00", for that row, as RefusedInput; success when every period is in order.
    Result<void> periodOrderProblem() const;
};

// Reading a SpecialPeriodText, as the dialog's Writeini does.
struct SpecialTextIgnored {};  // the text holds no "-": nothing happens
struct SpecialTextUnreadable { // a date cannot be read: nothing is changed
    int point;                 // 1..6
    std::string message;       // "time:" text, line break, "dd-MM-yyyy"
};
using SpecialTextReading = std::variant<SpecialPeriods, SpecialTextIgnored, SpecialTextUnreadable>;
SpecialTextReading readSpecialPeriodText(std::string_view text);

// Why a text is not a whole SpecialPeriodText (87 characters: six dates "dd-MM-yyyy" that
// exist, 24 digits, three flags "0" or "1"), as Damaged; success when it is one.
// readSpecialPeriodText() takes shorter texts too; a restore that must write nothing but what
// the text holds checks it first.
Result<void> specialPeriodTextProblem(std::string_view text);

} // namespace halvane::schedule