#pragma once
// The sign's firmware version as the version query reports it, and the release name shown
// for it.
//
// The four version bytes b15..b18 read as text: b15, b16, b17 as two upper-case hexadecimal
// digits each, the decimal separator, then b18 in decimal ("050053.0" for 05 00 53 00). That
// text is then read as a number, so a hexadecimal letter makes the version unreadable: the
// value is 0 and the query counts as failed. b15 = 0xFF means the sign has no version.

#include "core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace halvane::link {

struct SignVersion {
    double value = 0; // 50053 for 05 00 53 00; 60300.7 for 06 03 00 07
    std::string text; // "050053.0"
};

// decimalSeparator is the user's locale separator: it changes the text, never the value.
// Answer when the sign reports no version (b15 = 0xFF) or its text is not a number.
Result<SignVersion> signVersionFromBytes(std::uint8_t b15, std::uint8_t b16, std::uint8_t b17,
                                         std::uint8_t b18, char decimalSeparator = '.');

// The release name shown for the integer part v of a version (a date YYMMDD), e.g.
// "6.2.10 190123". Signs whose serial number contains "BC" have their own numbering.
std::string releaseNameOf(long long v, std::string_view serialNumber = {});

} // namespace halvane::link
