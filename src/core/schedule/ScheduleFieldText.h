#pragma once
// Schedule values are held as the text of their fields ("09", "7", "55"), exactly as the
// settings file and the schedule texts store them. These helpers turn such texts into the
// numbers the ordering rules compare and into the fixed two-digit groups the sign reads.

#include <string>
#include <string_view>
#include <vector>

namespace halvane::schedule {

// The number a field text stands for; a text that is not a plain decimal number counts as 0,
// so a damaged value never stops the ordering rules.
int scheduleFieldNumber(std::string_view text);

// The two-character group of a field in a schedule body or schedule text: one or two digits
// are left-padded with "0" ("7" gives "07"); anything else (empty, longer, not digits) gives
// "00", because the sign and the text readers count positions and a group of another width
// would shift every later value.
std::string twoDigitField(std::string_view text);

// A number as the pop-up lists write it: at least two digits ("%.2d").
std::string twoDigitNumber(int value);

// The values of the pop-up lists: hours "00" .. "23", minutes "00", "05", .. "55".
std::vector<std::string> hourListValues();
std::vector<std::string> minuteListValues();

} // namespace halvane::schedule