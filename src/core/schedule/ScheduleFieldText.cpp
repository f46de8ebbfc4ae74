/*
 * Turns schedule field texts into numbers and into fixed two-digit groups, and builds the hour and
 * minute choices of the pop-up lists with the same two-digit formatter.
 */
#include "core/schedule/ScheduleFieldText.h"

#include "core/app/IniFile.h"

#include <cstdio>

namespace halvane::schedule {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int scheduleFieldNumber(std::string_view text) {
    return app::parseIniInteger(text).value_or(0);
}

std::string twoDigitField(std::string_view text) {
    if (text.size() == 1 && isDigit(text[0]))
        return "0" + std::string(text);
    if (text.size() == 2 && isDigit(text[0]) && isDigit(text[1]))
        return std::string(text);
    return "00";
}

std::string twoDigitNumber(int value) {
    char buffer[16];
    // The precision pads to at least two digits: 7 gives "07", 123 stays "123" and -5 gives "-05".
    // The 16-byte buffer holds any int.
    std::snprintf(buffer, sizeof buffer, "%.2d", value);
    return buffer;
}

std::vector<std::string> hourListValues() {
    std::vector<std::string> values;
    for (int h = 0; h <= 23; ++h)
        values.push_back(twoDigitNumber(h));
    return values;
}

std::vector<std::string> minuteListValues() {
    std::vector<std::string> values;
    // Steps of 5 give twelve values, 00 to 55.
    for (int m = 0; m <= 55; m += 5)
        values.push_back(twoDigitNumber(m));
    return values;
}

} // namespace halvane::schedule
