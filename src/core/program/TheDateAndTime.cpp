/*
 * Keeps one date window per program row slot: a flag, 14 packed-decimal bytes and a 15-byte
 * Tanswer built from both. Each method that changes a flag or the bytes ends in buildTanswer, so
 * Tanswer stays in step. copyEntry and swapEntries move all five parallel arrays of an entry
 * together. Rows outside 0..44 throw std::out_of_range, except in clearWindows, which skips them.
 */
#include "core/program/TheDateAndTime.h"

#include "core/bytes/Hex.h"

#include <stdexcept>
#include <utility>

namespace halvane::program {

namespace {

void requireRow(int row) {
    if (!TheDateAndTime::validRow(row)) {
        throw std::out_of_range("date window row " + std::to_string(row) + " is outside 0..44");
    }
}

} // namespace

std::uint8_t packTwoDigits(int value) {
    // C++ % keeps the sign, so -3 % 100 is -3; adding 100 gives 97, packed as 0x97.
    int v = value % 100;
    if (v < 0)
        v += 100;
    // 25 gives (2 << 4) | 5 = 0x25.
    return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

int unpackTwoDigits(std::uint8_t packed) {
    return (packed >> 4) * 10 + (packed & 0x0F);
}

std::string dateTimeToHex(const DateTimeBytes& bytes) {
    return bytes::toHex(bytes);
}

std::optional<DateTimeBytes> dateTimeFromHex(std::string_view hex) {
    // 14 bytes need exactly 28 digits; any other length is refused before parsing.
    if (hex.size() != kDateTimeByteCount * 2)
        return std::nullopt;
    DateTimeBytes bytes{};
    for (int i = 0; i < kDateTimeByteCount; ++i) {
        const int high = bytes::hexDigitValue(hex[2 * i]);
        const int low = bytes::hexDigitValue(hex[2 * i + 1]);
        // A negative digit value marks a character that is not hexadecimal.
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    return bytes;
}

std::string dateWindowCaptionPrefix(int startDay, int startMonth, int endDay, int endMonth) {
    return std::to_string(startDay) + "/" + std::to_string(startMonth) + " To " +
           std::to_string(endDay) + "/" + std::to_string(endMonth) + "  ";
}

void TheDateAndTime::buildTanswer(int row) {
    requireRow(row);
    TanswerBytes& answer = Tanswer[row];
    // Byte 0 of the wire form is the flag; bytes 1..14 copy date_time in order.
    answer[0] = flag[row];
    for (int i = 0; i < kDateTimeByteCount; ++i)
        answer[i + 1] = date_time[row][i];
}

void TheDateAndTime::buildAllTanswers() {
    for (int row = 0; row < kProgramRowSlots; ++row)
        buildTanswer(row);
}

void TheDateAndTime::setWindow(int row, int startYear, int startMonth, int startDay, int endYear,
                               int endMonth, int endDay, int startHour, int startMinute,
                               int endHour, int endMinute) {
    requireRow(row);
    DateTimeBytes& bytes = date_time[row];
    // Years are stored as offsets from 2000, so 2025 packs to 0x25; bytes 10..13 are left as they
    // were.
    const int values[] = {startYear - 2000, startMonth, startDay,    endYear - 2000, endMonth,
                          endDay,           startHour,  startMinute, endHour,        endMinute};
    for (int i = 0; i < 10; ++i)
        bytes[i] = packTwoDigits(values[i]);
    flag[row] = 1;
    buildTanswer(row);
}

std::string TheDateAndTime::captionPrefix(int row) const {
    requireRow(row);
    // Only flag 1 counts as a window; 0 or any other value gives no prefix.
    if (flag[row] != 1)
        return {};
    const DateTimeBytes& b = date_time[row];
    // Bytes 2, 1, 5 and 4 hold start day, start month, end day and end month, as setWindow packs
    // them.
    return dateWindowCaptionPrefix(unpackTwoDigits(b[2]), unpackTwoDigits(b[1]),
                                   unpackTwoDigits(b[5]), unpackTwoDigits(b[4]));
}

void TheDateAndTime::clearWindows(int first, int count) {
    for (int row = first; row < first + count; ++row) {
        // Rows outside 0..44 are skipped rather than thrown on, so a range that reaches past the
        // last slot still clears the rows inside it.
        if (!validRow(row))
            continue;
        flag[row] = 0;
        buildTanswer(row);
    }
}

void TheDateAndTime::copyEntry(int from, int to) {
    requireRow(from);
    requireRow(to);
    flag[to] = flag[from];
    date_time[to] = date_time[from];
    dates[to] = dates[from];
    datee[to] = datee[from];
    // Tanswer is copied, not rebuilt, so it matches the source entry exactly.
    Tanswer[to] = Tanswer[from];
}

void TheDateAndTime::swapEntries(int a, int b) {
    requireRow(a);
    requireRow(b);
    std::swap(flag[a], flag[b]);
    std::swap(date_time[a], date_time[b]);
    std::swap(dates[a], dates[b]);
    std::swap(datee[a], datee[b]);
    std::swap(Tanswer[a], Tanswer[b]);
}

} // namespace halvane::program
