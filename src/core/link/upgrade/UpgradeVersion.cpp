/*
 * Reads versions from sign and image bytes, turns a shown release name into a comparable decimal,
 * and applies the upgrade rules to these values. compatibility, packageCompatibility, mayUpgrade
 * and skipsFirmware all work from the shown texts through comparableValue, so callers pass release
 * names rather than raw versions.
 */
#include "core/link/upgrade/UpgradeVersion.h"

#include "core/link/SignVersion.h"

#include <charconv>
#include <cmath>

namespace halvane::link::upgrade {
namespace {

// chars_format::fixed rejects exponents, and the whole text must be consumed: "6210.190123"
// parses, while "6210.1x" and "" give nothing.
std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Compared with the floored comparable value: "6.2.20 190415" gives 6220.190415, which floors to
// 6220 and exceeds this constant, while any "6.2.19" text does not.
constexpr double kFirstSettingsOnlyRelease = 6219;

} // namespace

std::optional<double> versionFromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                       std::uint8_t b3) {
    const auto version = link::signVersionFromBytes(b0, b1, b2, b3);
    if (!version)
        return std::nullopt;
    return version->value;
}

double firmwareImageVersion(std::span<const std::uint8_t> image) {
    // Bytes 4 to 7 hold the version; a shorter image, or bytes that do not read as a number, give
    // 0.
    if (image.size() < 8)
        return 0;
    return versionFromBytes(image[4], image[5], image[6], image[7]).value_or(0);
}

std::string releaseName(double version, std::string_view serial) {
    // Only the whole part of the version is passed on, so the digit after the decimal point never
    // changes the name.
    return link::releaseNameOf(static_cast<long long>(std::floor(version)), serial);
}

std::optional<double> comparableValue(std::string_view shownText) {
    std::string digits;
    for (char c : shownText) {
        if (c == '.')
            continue;
        // Each space becomes the decimal point, so a text with two spaces gets two points and
        // cannot be read.
        digits += c == ' ' ? '.' : c;
    }
    return parseDecimal(digits);
}

std::string compatibility(std::string_view currentText, std::string_view packageText) {
    const auto current = comparableValue(currentText);
    if (!current)
        return {};
    const auto package = comparableValue(packageText);
    if (!package)
        return kIncompatible;
    // The major jump is judged by the first character of each shown text, apart from the parsed
    // values.
    const bool majorJump = currentText.starts_with('5') && packageText.starts_with('6');
    if (majorJump || *current > *package)
        return kIncompatible;
    return kCompatible;
}

std::string packageCompatibility(std::string_view currentText, double packageVersion,
                                 std::string_view packageText) {
    if (!comparableValue(currentText))
        return {};
    // Checked before compatibility() because version 0 has a real release name that could compare
    // equal to the sign's.
    if (packageVersion == 0)
        return kIncompatible;
    return compatibility(currentText, packageText);
}

bool mayUpgrade(std::string_view currentText, std::string_view packageText,
                std::string_view compatibilityText) {
    if (currentText.empty() || packageText.empty())
        return false;
    const auto current = comparableValue(currentText);
    const auto package = comparableValue(packageText);
    // Equal versions may upgrade, provided the compatibility text is exactly "YES".
    return current && package && *package >= *current && compatibilityText == kCompatible;
}

bool skipsFirmware(std::string_view currentText, bool packageHasServiceSettings) {
    const auto current = comparableValue(currentText);
    // Needs service settings in the package and a readable current value whose whole part exceeds
    // the constant.
    return packageHasServiceSettings && current && std::floor(*current) > kFirstSettingsOnlyRelease;
}

} // namespace halvane::link::upgrade
