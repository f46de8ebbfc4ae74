#pragma once
// Per-row date windows. One record serves both programs: row i of the normal program and
// row i of the special program share entry i, as the sign expects one window per slot.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::program {

inline constexpr int kProgramRowSlots = 45;
inline constexpr int kDateTimeByteCount = 14;
inline constexpr int kTanswerLength = 15;

using DateTimeBytes = std::array<std::uint8_t, kDateTimeByteCount>;
// The 15-byte wire form of one window: the flag, then the 14 date_time bytes.
using TanswerBytes = std::array<std::uint8_t, kTanswerLength>;

// Two decimal digits packed in one byte: 17 becomes 0x17. Values outside 0..99 keep their
// last two digits, so a year 2125 still packs into a byte.
std::uint8_t packTwoDigits(int value);
// The reverse of packTwoDigits; a nibble above 9 reads as its plain value (0x1A gives 20).
int unpackTwoDigits(std::uint8_t packed);

// date_time bytes as 28 upper-case hexadecimal digits, byte 0 first (the project table form).
std::string dateTimeToHex(const DateTimeBytes& bytes);
// Reads 28 hexadecimal digits (either case). Nothing when the text is not exactly that.
std::optional<DateTimeBytes> dateTimeFromHex(std::string_view hex);

// The caption prefix of a row with a date window: "14/3 To 2/4  " (no leading zeros).
std::string dateWindowCaptionPrefix(int startDay, int startMonth, int endDay, int endMonth);

struct TheDateAndTime {
    std::array<std::uint8_t, kProgramRowSlots> flag{};
    std::array<DateTimeBytes, kProgramRowSlots> date_time{};
    std::array<std::string, kProgramRowSlots> dates{};
    std::array<std::string, kProgramRowSlots> datee{};
    std::array<TanswerBytes, kProgramRowSlots> Tanswer{};
    // "NON-STOP" of the date dialog, one value for the whole record; 1 from start-up on.
    std::uint8_t Ctimeflag = 1;

    TheDateAndTime() { buildAllTanswers(); }

    // Tanswer[row] from flag[row] and the 14 date_time bytes.
    void buildTanswer(int row);
    void buildAllTanswers();

    // Sets row's window from calendar values (years in full, e.g. 2025) and the start and
    // end times, as the date dialog validates it: flag 1, bytes 0..9 packed, bytes 10..13
    // kept, Tanswer rebuilt.
    void setWindow(int row, int startYear, int startMonth, int startDay, int endYear, int endMonth,
                   int endDay, int startHour, int startMinute, int endHour, int endMinute);

    // The caption prefix for row's current window (empty when the row has none).
    std::string captionPrefix(int row) const;

    // Clearing a program: flag 0 for rows [first, first + count), Tanswer rebuilt from the
    // unchanged date bytes.
    void clearWindows(int first, int count);

    // Copies or exchanges every field of one entry (flag, date_time, dates, datee, Tanswer).
    void copyEntry(int from, int to);
    void swapEntries(int a, int b);

    static bool validRow(int row) { return row >= 0 && row < kProgramRowSlots; }
};

} // namespace halvane::program