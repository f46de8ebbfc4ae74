#include "core/link/upgrade/UpgradeVersion.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace halvane::upgrade {
namespace {

std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                           std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct ReleaseRange {
    long long first;
    long long last;
    const char* name;
};

// Release names by build date. Not monotonic: the single date 150606 is a 6.0.00 build between
// 5.0.53 ones, and the comparison rules below depend on the name, so it must stay as it is.
constexpr ReleaseRange kReleases[] = {
    {140712, 150605, "5.0.53"}, {150606, 150606, "6.0.00"}, {150607, 150612, "5.0.53"},
    {150613, 150703, "5.0.55"}, {150704, 160613, "6.0.00"}, {160614, 170913, "6.0.10"},
    {170914, 190122, "6.2.00"}, {190123, 190414, "6.2.10"}, {190415, 190825, "6.2.20"},
    {190826, 500512, "6.3.00"},
};

constexpr long long kLastUnnumberedRelease = 140711;
constexpr double kFirstSettingsOnlyRelease = 6219;

} // namespace

std::optional<double> versionFromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                       std::uint8_t b3) {
    char text[32];
    std::snprintf(text, sizeof text, "%02X%02X%02X.%u", b0, b1, b2, static_cast<unsigned>(b3));
    return parseDecimal(text);
}

double firmwareImageVersion(std::span<const std::uint8_t> image) {
    if (image.size() < 8)
        return 0;
    return versionFromBytes(image[4], image[5], image[6], image[7]).value_or(0);
}

std::string releaseName(double version, std::string_view serial) {
    const long long v = static_cast<long long>(std::floor(version));
    if (serial.find("BC") != std::string_view::npos)
        return v > kLastUnnumberedRelease ? "1.1" : "1.0";
    if (v <= kLastUnnumberedRelease)
        return "5.0.53";
    for (const auto& range : kReleases) {
        if (v >= range.first && v <= range.last)
            return std::string(range.name) + " " + std::to_string(v);
    }
    return {};
}

std::optional<double> comparableValue(std::string_view shownText) {
    std::string digits;
    for (char c : shownText) {
        if (c == '.')
            continue;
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
    const bool majorJump = currentText.starts_with('5') && packageText.starts_with('6');
    if (majorJump || *current > *package)
        return kIncompatible;
    return kCompatible;
}

bool mayUpgrade(std::string_view currentText, std::string_view packageText,
                std::string_view compatibilityText) {
    if (currentText.empty() || packageText.empty())
        return false;
    const auto current = comparableValue(currentText);
    const auto package = comparableValue(packageText);
    return current && package && *package >= *current && compatibilityText == kCompatible;
}

bool skipsFirmware(std::string_view currentText, bool packageHasServiceSettings) {
    const auto current = comparableValue(currentText);
    return packageHasServiceSettings && current && std::floor(*current) > kFirstSettingsOnlyRelease;
}

} // namespace halvane::upgrade
