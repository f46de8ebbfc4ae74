/*
 * Turns the four version bytes into display text and a numeric value, and maps the integer part of
 * a version, read as a date, to a release name.
 */
#include "core/link/SignVersion.h"

#include "core/bytes/Hex.h"
#include "core/link/LinkMessages.h"

#include <array>

#include <cmath>
#include <cstdio>

namespace halvane::link {

Result<SignVersion> signVersionFromBytes(std::uint8_t b15, std::uint8_t b16, std::uint8_t b17,
                                         std::uint8_t b18, char decimalSeparator) {
    SignVersion v;
    if (b15 == 0xFF)
        return keyedError(ErrorKind::Answer, "", messages::kSignVersionMissing);
    // The hex text of 06 03 00 is "060300"; with b18 = 07 the text becomes "060300.7".
    const std::string hex = bytes::toHex(std::array<std::uint8_t, 3>{b15, b16, b17});
    const std::string fraction = std::to_string(b18);
    v.text = hex + decimalSeparator + fraction;
    double whole = 0;
    // The hex text is read back as decimal digits, so any digit A–F rejects the version, and
    // "060300" gives 60300.
    for (const char c : std::string_view(hex)) {
        if (c < '0' || c > '9')
            return keyedError(ErrorKind::Answer, "", messages::kSignVersionNotNumber, {v.text});
        whole = whole * 10 + (c - '0');
    }
    // b18 is scaled by its own count of decimal digits: 7 gives 0.7 and 12 gives 0.12, so 06 03 00
    // 07 has the value 60300.7.
    v.value =
        whole + static_cast<double>(b18) / std::pow(10.0, static_cast<double>(fraction.size()));
    return v;
}

std::string releaseNameOf(long long v, std::string_view serialNumber) {
    // Serial numbers containing "BC" get only 1.0 or 1.1, split at 140711, and the date is not
    // added.
    if (serialNumber.find("BC") != std::string_view::npos)
        return v > 140711 ? "1.1" : "1.0";
    const std::string date = std::to_string(v);
    if (v <= 140711)
        return "5.0.53";
    if (v <= 150605)
        return "5.0.53 " + date;
    // 150606 alone maps to 6.0.00, even though the ranges on either side of it map to 5.0.53.
    if (v == 150606)
        return "6.0.00 " + date;
    if (v <= 150612)
        return "5.0.53 " + date;
    if (v <= 150703)
        return "5.0.55 " + date;
    if (v <= 160613)
        return "6.0.00 " + date;
    if (v <= 170913)
        return "6.0.10 " + date;
    if (v <= 190122)
        return "6.2.00 " + date;
    if (v <= 190414)
        return "6.2.10 " + date;
    if (v <= 190825)
        return "6.2.20 " + date;
    if (v <= 500512)
        return "6.3.00 " + date;
    // Dates after 500512 get an empty name.
    return {};
}

} // namespace halvane::link
