/*
 * Converts history values to and from the text forms the history tables store: entry types as
 * single digits, send times as fixed-width timestamps, and names without apostrophes.
 * historyEntryParts is the table that says which parts each entry type holds and which program's
 * table keeps them. Recording and replay both consult it.
 */
#include "core/program/HistoryRecords.h"

#include <cstdio>

namespace halvane::program {

// Example: NormalProgram gives "4", since the enumerator values are the stored numbers.
std::string historyTypeText(HistoryEntryType type) {
    return std::to_string(static_cast<int>(type));
}

// Only the five single characters matching enumerators pass; "3", "04" and "" are refused. The
// cast below therefore never yields a value outside the enum.
bool parseHistoryType(std::string_view text, HistoryEntryType& type) {
    if (text.size() != 1)
        return false;
    switch (text[0]) {
    case '0':
    case '1':
    case '2':
    case '4':
    case '5':
        type = static_cast<HistoryEntryType>(text[0] - '0');
        return true;
    default:
        return false;
    }
}

std::optional<HistoryEntryType> historyTypeOf(std::string_view text) {
    HistoryEntryType type{};
    if (!parseHistoryType(text, type))
        return std::nullopt;
    return type;
}

// Program sends also record a clock time, and their brightness and schedule sit in their own
// program's table. Brightness and schedule sends use EitherProgram because the table depends on
// which program the send was for.
HistoryEntryParts historyEntryParts(HistoryEntryType type) {
    using Table = HistoryProgramTable;
    switch (type) {
    case HistoryEntryType::Clock:
        return {true, Table::None, Table::None, false};
    case HistoryEntryType::Brightness:
        return {false, Table::EitherProgram, Table::None, false};
    case HistoryEntryType::Schedule:
        return {false, Table::None, Table::EitherProgram, false};
    case HistoryEntryType::NormalProgram:
        return {true, Table::Normal, Table::Normal, true};
    case HistoryEntryType::SpecialProgram:
        return {true, Table::Special, Table::Special, true};
    }
    // Reached only for a value outside the enumerators; every part is then absent.
    return {};
}

std::string formatHistoryTime(const app::LocalTime& t) {
    // 32 bytes hold the 19 characters and the terminator with room to spare. snprintf truncates
    // anything longer instead of writing past the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

bool parseHistoryTime(std::string_view text, app::LocalTime& t) {
    // Fixed positions: 0123-56-89 12:45:78
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return false;
    // Reads `len` digits starting at `at`. Any non-digit, including a sign or a space inside a
    // field, rejects the whole text.
    const auto number = [&](std::size_t at, std::size_t len, int& out) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            v = v * 10 + (text[i] - '0');
        }
        out = v;
        return true;
    };
    app::LocalTime r;
    if (!number(0, 4, r.year) || !number(5, 2, r.month) || !number(8, 2, r.day) ||
        !number(11, 2, r.hour) || !number(14, 2, r.minute) || !number(17, 2, r.second))
        return false;
    // Fields outside their clock and calendar ranges reject the text.
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31 || r.hour > 23 || r.minute > 59 ||
        r.second > 59)
        return false;
    r.dayOfWeek = app::dayOfWeekOf(r.year, r.month, r.day);
    // t is assigned only after every check, so a failed parse leaves the caller's value unchanged.
    t = r;
    return true;
}

// Drops every apostrophe; for example "Shop's sign" becomes "Shops sign".
std::string withoutQuotes(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != '\'')
            out.push_back(c);
    return out;
}

} // namespace halvane::program
