/*
 * Checks the firmware version helpers that decide sign upgrades. A version number is read out of
 * an image's bytes, a number plus a sign serial is turned into a release name, and a shown release
 * name is turned into a comparable number. The tests follow the order in which the helpers feed
 * each other: image bytes give a number, the number gives text, and the compatibility, upgrade and
 * skip checks work on that text.
 */
#include "core/link/upgrade/UpgradeVersion.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvane::link::upgrade {
namespace {

// Bytes four to six are each printed as two hex digits and the result is read as a decimal whole
// part, with byte seven as the tenth: 0x19, 0x04, 0x15 read "19", "04", "15", giving 190415, and
// byte 7 adds .7. The trailing 0xAA is never read.
TEST(UpgradeVersion, ImageVersionReadsBytesFourToSevenAsHexThenDecimal) {
    const std::vector<std::uint8_t> image = {0, 0, 0, 0, 0x19, 0x04, 0x15, 7, 0xAA};
    EXPECT_DOUBLE_EQ(firmwareImageVersion(image), 190415.7);
    // Here 6, 3, 0 read "06", "03", "00", so 060300 becomes 60300 once the leading zero drops, and
    // a zero byte seven adds no fraction.
    EXPECT_DOUBLE_EQ(firmwareImageVersion(std::vector<std::uint8_t>{0, 0, 0, 0, 6, 3, 0, 0}),
                     60300);
    // Too short to hold a version, and a hexadecimal letter: both give 0.
    EXPECT_EQ(firmwareImageVersion(std::vector<std::uint8_t>{0, 0, 0, 0, 0x19, 0x04, 0x15}), 0);
    // 0x1A prints as "1A", which is not a decimal number, so the result is 0 rather than a partial
    // value.
    EXPECT_EQ(firmwareImageVersion(std::vector<std::uint8_t>{0, 0, 0, 0, 0x1A, 0x04, 0x15, 0}), 0);
    // versionFromBytes returns an optional instead of 0; the four bytes 0x05, 0x00, 0x53, 0x00
    // read "05", "00", "53" plus a zero tenth, giving 50053. 0xFF prints as "FF" and gives no
    // value.
    EXPECT_EQ(versionFromBytes(0x05, 0x00, 0x53, 0x00), 50053.0);
    EXPECT_FALSE(versionFromBytes(0xFF, 0, 0, 0).has_value());
}

// The table keeps each release name over a range of numbers, and each group of cases sits on
// either side of a boundary. 140711.9 still gives the bare name, while 140712 adds the whole part
// as a second word. 150606 alone maps to a different name than its neighbours. Numbers past the
// last row give empty text, and serials starting with BC or LDBC get their own short names.
TEST(UpgradeVersion, ReleaseNamesFollowTheTableAtEveryBoundary) {
    struct Case {
        double version;
        const char* serial;
        const char* expected;
    };
    const Case cases[] = {
        {50053, "LD012-0001", "5.0.53"},
        {140711.9, "LD012-0001", "5.0.53"},
        {140712, "LD012-0001", "5.0.53 140712"},
        {150605, "LD012-0001", "5.0.53 150605"},
        {150606, "LD012-0001", "6.0.00 150606"},
        {150607, "LD012-0001", "5.0.53 150607"},
        {150612, "LD012-0001", "5.0.53 150612"},
        {150613, "LD012-0001", "5.0.55 150613"},
        {150703, "LD012-0001", "5.0.55 150703"},
        {150704, "LD012-0001", "6.0.00 150704"},
        {160613, "LD012-0001", "6.0.00 160613"},
        {160614, "LD012-0001", "6.0.10 160614"},
        {170914, "LD012-0001", "6.2.00 170914"},
        {190122, "LD012-0001", "6.2.00 190122"},
        {190123, "LD012-0001", "6.2.10 190123"},
        {190415.3, "LD012-0001", "6.2.20 190415"},
        {190826, "LD012-0001", "6.3.00 190826"},
        {500512, "LD012-0001", "6.3.00 500512"},
        {500513, "LD012-0001", ""},
        {190415, "BC012-0001", "1.1"},
        {140711, "LDBC2-0001", "1.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(releaseName(c.version, c.serial), c.expected) << c.version << " " << c.serial;
}

// The digits of the dotted part become the whole part and the second word becomes the fraction:
// "6.2.10 190123" gives 6210.190123, and "5.0.53" gives 5053. Empty or non-numeric text gives no
// value.
TEST(UpgradeVersion, ComparableValueComesFromTheShownText) {
    EXPECT_DOUBLE_EQ(*comparableValue("6.2.10 190123"), 6210.190123);
    EXPECT_DOUBLE_EQ(*comparableValue("5.0.53"), 5053);
    EXPECT_DOUBLE_EQ(*comparableValue("1.1"), 11);
    EXPECT_FALSE(comparableValue("").has_value());
    EXPECT_FALSE(comparableValue("garbage").has_value());
}

// compatibility answers "YES", "NO", or empty text when the current version is empty, so a sign
// that did not answer stays undecided rather than refused.
TEST(UpgradeVersion, CompatibilityExamples) {
    struct Case {
        const char* current;
        const char* package;
        const char* expected;
    };
    const Case cases[] = {
        {"6.2.20 190415", "6.2.10 190123", "NO"},  // package older
        {"5.0.55 150701", "6.0.00 150801", "NO"},  // 5 to 6 is not possible
        {"6.2.10 190123", "6.2.20 190415", "YES"}, // newer release
        {"6.2.20 190415", "6.2.20 190415", "YES"}, // same release
        {"5.0.53 150101", "5.0.55 150613", "YES"}, // within 5
        {"6.2.20 190415", "5.0.53", "NO"},         // package without image for the model
        {"6.2.20 190415", "", "NO"},               // package date beyond the table
        {"", "6.3.00 190826", ""},                 // sign did not answer
        {"1.0", "1.1", "YES"},                     // BC signs
    };
    for (const auto& c : cases)
        EXPECT_EQ(compatibility(c.current, c.package), c.expected)
            << c.current << " -> " << c.package;
}

TEST(UpgradeVersion, APackageWithoutImageForTheSignIsNeverCompatible) {
    // Version 0 is named like the oldest release, but it means "no firmware for this model".
    struct Case {
        const char* current;
        double packageVersion;
        const char* expected;
    };
    const Case cases[] = {
        {"5.0.53", 0, "NO"},
        {"1.0", 0, "NO"},
        {"6.2.10 190123", 0, "NO"},
        {"", 0, ""}, // sign did not answer
        {"5.0.53", 50053, "YES"},
        {"5.0.53", 140711, "YES"},
        {"6.2.20 190415", 190123, "NO"},
    };
    for (const auto& c : cases) {
        // The package text is derived with releaseName, as the shown name would be, so the rows
        // with version 0 check that the number itself decides and not only its text.
        const std::string packageText = releaseName(c.packageVersion, "LD012-0001");
        EXPECT_EQ(packageCompatibility(c.current, c.packageVersion, packageText), c.expected)
            << c.current << " -> " << c.packageVersion;
    }
}

// mayUpgrade needs a "YES" judgement, a non-empty package and a package that is not older than the
// current version; an equal version is allowed.
TEST(UpgradeVersion, OnlyKnownCompatibleNotOlderRowsMayBeUpgraded) {
    EXPECT_TRUE(mayUpgrade("6.2.10 190123", "6.3.00 190826", "YES"));
    EXPECT_TRUE(mayUpgrade("6.3.00 190826", "6.3.00 190826", "YES"));
    EXPECT_FALSE(mayUpgrade("6.3.00 190826", "6.2.10 190123", "YES"));
    EXPECT_FALSE(mayUpgrade("6.2.10 190123", "6.3.00 190826", "NO"));
    EXPECT_FALSE(mayUpgrade("", "6.3.00 190826", ""));
    EXPECT_FALSE(mayUpgrade("6.2.10 190123", "", "YES"));
}

// Skipping needs the service-settings flag and a current version whose comparable whole part is
// above 6219; empty current text never skips.
TEST(UpgradeVersion, SkipRuleNeedsServiceSettingsAndARecentSign) {
    EXPECT_TRUE(skipsFirmware("6.2.20 190415", true)); // 6220 > 6219
    EXPECT_FALSE(skipsFirmware("6.2.20 190415", false));
    EXPECT_FALSE(skipsFirmware("6.2.10 190123", true)); // 6210
    EXPECT_FALSE(skipsFirmware("6.2.00 190122", true));
    EXPECT_TRUE(skipsFirmware("6.3.00 190826", true));
    EXPECT_FALSE(skipsFirmware("", true));
}

} // namespace
} // namespace halvane::link::upgrade
