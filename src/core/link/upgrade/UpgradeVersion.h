#pragma once
// Versions of signs and of upgrade packages, the release names the upgrade window shows, and
// the rules that decide whether a sign may take a package.
//
// A version is a date YYMMDD written in hexadecimal digits by the sign (bytes 19 04 15 00 mean
// 190415.0). What the user sees is a release name ("6.2.20 190415"), and the comparison works
// on a value derived from that shown text, so two versions with the same release name and date
// compare equal even when their last byte differs.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace halvane::link::upgrade {

// Four version bytes as the sign and the firmware images carry them: the first three as two
// hexadecimal digits each, a decimal point, the last in decimal, read as a number. Nothing when
// the text is not a number (a hexadecimal letter in the first three bytes).
std::optional<double> versionFromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                       std::uint8_t b3);

// Version of a firmware image (bytes 4..7). 0 for a missing, short or unreadable image.
double firmwareImageVersion(std::span<const std::uint8_t> image);

// The release name shown for a version: by the table of releases, or "1.1"/"1.0" for a sign
// whose serial number contains "BC". Empty for dates beyond the table.
std::string releaseName(double version, std::string_view serial);

// The comparable value of a shown release name: every "." removed and the space read as the
// decimal point ("6.2.10 190123" gives 6210.190123). Nothing for an empty or unreadable text.
std::optional<double> comparableValue(std::string_view shownText);

inline constexpr const char* kCompatible = "YES";
inline constexpr const char* kIncompatible = "NO";

// "NO" when the current release is a 5.x and the package a 6.x, or when the current value
// exceeds the package's; else "YES". Empty when the current version is unknown (the sign did
// not answer): such a row is never upgraded. A package whose value cannot be read is "NO".
std::string compatibility(std::string_view currentText, std::string_view packageText);

// "Compatibility " of a sign with the firmware image a package holds for its model. A package
// without such an image has version 0, whose release name ("5.0.53", or "1.0" for a "BC" sign)
// would compare equal to a sign of that release: version 0 is "NO". Otherwise compatibility()
// of the shown texts; empty when the current version is unknown.
std::string packageCompatibility(std::string_view currentText, double packageVersion,
                                 std::string_view packageText);

// Whether a row may be upgraded: both versions known, the package not older, compatible.
bool mayUpgrade(std::string_view currentText, std::string_view packageText,
                std::string_view compatibilityText);

// Signs from release 6.2.20 on take service settings and animations without a new firmware
// when the package brings service settings: the firmware transfer and its pauses are skipped.
bool skipsFirmware(std::string_view currentText, bool packageHasServiceSettings);

} // namespace halvane::link::upgrade
