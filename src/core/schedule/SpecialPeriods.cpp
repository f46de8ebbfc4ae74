/*
 * Keeps the six dated points of the special periods in time order as fields and dates change, and
 * converts them to the 72-digit body sent to the sign and to the 87-character stored text.
 * popuClick and setDate change one point, then call restoreOrderFrom, which moves later points
 * forward so that none comes before its predecessor. timeness() builds the body that
 * rowEndingBeforeStart and periodOrderProblem inspect. readSpecialPeriodText reads a stored text
 * leniently, while specialPeriodTextProblem checks its whole shape.
 */
#include "core/schedule/SpecialPeriods.h"

#include "core/schedule/ScheduleFieldText.h"
#include "core/schedule/ScheduleMessages.h"

#include <stdexcept>

namespace halvane::schedule {

namespace {

void requirePoint(int point) {
    if (point < 1 || point > kSpecialPoints)
        throw std::out_of_range("special point " + std::to_string(point) + " is outside 1..6");
}

// Positions are 1-based, as in the stored text layout. A position past the end gives an empty
// text, and substr cuts a length that runs past the end, so a short text reads as short or empty
// fields.
std::string textAt(std::string_view text, std::size_t position, std::size_t length) {
    if (position < 1 || position > text.size())
        return {};
    return std::string(text.substr(position - 1, length));
}

// Fields come in rows of four: start hour, start minute, end hour, end minute. (n-1)%4 < 2 picks
// the start fields; for example field 5 gives 0 and field 7 gives 2.
bool isRowStartField(int fieldNumber) {
    return (fieldNumber - 1) % 4 < 2;
}

} // namespace

SpecialPeriods SpecialPeriods::initial(CalendarDate today) {
    SpecialPeriods s;
    s.dates.fill(today);
    for (int point = 1; point <= kSpecialPoints; ++point) {
        // Even points are row ends, so each row initially runs from 00:00 to 23:55 of today.
        const bool end = point % 2 == 0;
        s.hourOf(point) = end ? "23" : "00";
        s.minuteOf(point) = end ? "55" : "00";
    }
    return s;
}

std::string& SpecialPeriods::field(int fieldNumber) {
    if (fieldNumber < 1 || fieldNumber > kSpecialFields)
        throw std::out_of_range("special time field " + std::to_string(fieldNumber) +
                                " is outside 1..12");
    return fields[fieldNumber - 1];
}

const std::string& SpecialPeriods::field(int fieldNumber) const {
    // Casting away const reuses the bounds check of the non-const overload; the object is only
    // read.
    return const_cast<SpecialPeriods*>(this)->field(fieldNumber);
}

CalendarDate& SpecialPeriods::dateOf(int point) {
    requirePoint(point);
    return dates[point - 1];
}

const CalendarDate& SpecialPeriods::dateOf(int point) const {
    requirePoint(point);
    return dates[point - 1];
}

bool SpecialPeriods::isLater(int a, int b) const {
    // The date ordering decides first. Hours and minutes are compared as numbers, so "7" equals
    // "07" and an unreadable text counts as 0.
    if (dateOf(a) != dateOf(b))
        return dateOf(a) > dateOf(b);
    const int hourA = scheduleFieldNumber(hourOf(a));
    const int hourB = scheduleFieldNumber(hourOf(b));
    if (hourA != hourB)
        return hourA > hourB;
    return scheduleFieldNumber(minuteOf(a)) > scheduleFieldNumber(minuteOf(b));
}

void SpecialPeriods::restoreOrderFrom(int point) {
    requirePoint(point);
    // When a lies after b, b takes a's date and field texts, so b becomes equal to a rather than
    // later than it.
    const auto fix = [this](int a, int b) {
        if (isLater(a, b)) {
            dateOf(b) = dateOf(a);
            hourOf(b) = hourOf(a);
            minuteOf(b) = minuteOf(a);
        }
    };
    // For each point from the changed one on, the next point is first raised to it, then the point
    // itself is raised to its predecessor. Example: with point 3 on Dec 10, point 4 on Dec 5 and
    // point 5 on Dec 7, point 4 becomes Dec 10, then point 5 becomes Dec 10.
    for (int j = point; j <= kSpecialPoints; ++j) {
        if (j < kSpecialPoints)
            fix(j, j + 1);
        if (j > 1)
            fix(j - 1, j);
    }
}

void SpecialPeriods::popuClick(int fieldNumber, std::string_view value) {
    field(fieldNumber) = std::string(value);
    if (isRowStartField(fieldNumber)) {
        // A start field is a row's start hour (odd) or start minute (even), and both map to the
        // start hour. For example field 6 gives 5: field 5 is copied to field 7 and field 6 to
        // field 8.
        const int startHour = fieldNumber % 2 == 1 ? fieldNumber : fieldNumber - 1;
        field(startHour + 2) = field(startHour);
        field(startHour + 3) = field(startHour + 1);
    }
    // (n+1)/2 is the point of field n: fields 5 and 6 both give point 3.
    restoreOrderFrom((fieldNumber + 1) / 2);
}

void SpecialPeriods::setDate(int point, CalendarDate date) {
    dateOf(point) = date;
    restoreOrderFrom(point);
}

std::string SpecialPeriods::timeness() const {
    std::string out;
    out.reserve(kSpecialPoints * 12);
    for (int point = 1; point <= kSpecialPoints; ++point) {
        // Even point p belongs to row p/2. Point 4 reads rowFlags[1], and when that flag is set
        // the body repeats point 3 in its place.
        const bool flaggedEnd = point % 2 == 0 && rowFlags[point / 2 - 1];
        const int source = flaggedEnd ? point - 1 : point;
        // Each point adds 8 date digits and two 2-character groups, 12 characters, so six points
        // make 72.
        out += dateOf(source).toYearMonthDay();
        out += twoDigitField(hourOf(source));
        out += twoDigitField(minuteOf(source));
    }
    return out;
}

std::string SpecialPeriods::toText() const {
    std::string text;
    text.reserve(kSpecialPeriodTextLength);
    // Six 10-character dates (60), twelve 2-character groups (24) and three flags make up the 87
    // characters that the readers below index by these offsets.
    for (const CalendarDate& d : dates)
        text += d.toDayMonthYear();
    for (const std::string& f : fields)
        text += twoDigitField(f);
    for (bool on : rowFlags)
        text += on ? '1' : '0';
    return text;
}

std::optional<int> SpecialPeriods::rowEndingBeforeStart() const {
    // Each point is 12 digits YYYYMMDDhhmm in the body: as fixed-width digit groups they
    // compare as text in the order of time.
    const std::string body = timeness();
    for (int row = 1; row <= kSpecialRows; ++row) {
        // Row r's start point begins at offset 24(r-1) and its end point 12 characters later; row
        // 2 compares characters 36..47 with 24..35.
        const std::size_t start = static_cast<std::size_t>(row - 1) * 24;
        if (body.compare(start + 12, 12, body, start, 12) < 0)
            return row;
    }
    return std::nullopt;
}

Result<void> SpecialPeriods::periodOrderProblem() const {
    const auto row = rowEndingBeforeStart();
    if (!row)
        return {};
    const auto timeText = [this](int point) {
        return twoDigitField(hourOf(point)) + ":" + twoDigitField(minuteOf(point));
    };
    const int end = 2 * *row;
    const int start = end - 1;
    // The values give the end point first and then the start point, matching placeholders %2..%5.
    return keyedError(ErrorKind::RefusedInput, {}, messages::kSpecialPeriodEndsBeforeStart,
                      {std::to_string(*row), dateOf(end).toDayMonthYear(), timeText(end),
                       dateOf(start).toDayMonthYear(), timeText(start)});
}

SpecialTextReading readSpecialPeriodText(std::string_view text) {
    // A text without '-' holds no dd-MM-yyyy date, so it is not read at all.
    if (text.find('-') == std::string_view::npos)
        return SpecialTextIgnored{};
    SpecialPeriods s;
    for (int point = 1; point <= kSpecialPoints; ++point) {
        // Point i's date starts at character 10i-9: 1, 11, ..., 51.
        const auto date = CalendarDate::parseDayMonthYear(textAt(text, 10 * point - 9, 10));
        if (!date)
            return SpecialTextUnreadable{point,
                                         "time:" + std::string(text) + "\n" + kSpecialDateForm};
        s.dates[point - 1] = *date;
    }
    for (int j = 1; j <= kSpecialFields; ++j)
        s.field(j) = textAt(text, 59 + 2 * j, 2);
    for (int r = 1; r <= kSpecialRows; ++r)
        s.rowFlags[r - 1] = textAt(text, 84 + r, 1) == "1";
    return s;
}

Result<void> specialPeriodTextProblem(std::string_view text) {
    const auto damaged = [](const MessageTemplate& sentence, std::vector<std::string> values) {
        return keyedError(ErrorKind::Damaged, {}, sentence, std::move(values));
    };
    if (text.size() != kSpecialPeriodTextLength)
        return damaged(messages::kSpecialTextLength,
                       {std::to_string(text.size()), std::to_string(kSpecialPeriodTextLength)});
    for (int point = 1; point <= kSpecialPoints; ++point) {
        const std::string stored = textAt(text, 10 * point - 9, 10);
        const auto date = CalendarDate::parseDayMonthYear(stored);
        // Reformatting the parsed date must reproduce the stored ten characters, so only text
        // already in the exact form passes.
        if (!date || date->toDayMonthYear() != stored)
            return damaged(messages::kSpecialTextDate,
                           {std::to_string(point), stored, kSpecialDateForm});
    }
    // Index i is 0-based: 60..83 are the 24 field digits and 84..86 the three flags. The message
    // reports the 1-based position i+1. The length check above makes this loop cover exactly these
    // positions.
    for (std::size_t i = 60; i < text.size(); ++i) {
        const char c = text[i];
        const bool flag = i >= 84;
        const bool fits = flag ? (c == '0' || c == '1') : (c >= '0' && c <= '9');
        if (!fits)
            return damaged(flag ? messages::kSpecialTextNotFlag : messages::kSpecialTextNotDigit,
                           {std::to_string(i + 1), std::string(1, c)});
    }
    return {};
}

} // namespace halvane::schedule
