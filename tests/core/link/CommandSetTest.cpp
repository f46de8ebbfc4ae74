// Bodies and expected acknowledgements of the command set.

#include "core/link/CommandSet.h"
#include "core/link/CommandFrame.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

TEST(CommandSet, ClockBodyFromLocalTime) {
    const app::LocalTime sunday{2024, 3, 10, 9, 5, 7, 7};
    EXPECT_EQ(toHex(clockBody(sunday)), "07 30 32 34 30 33 31 30 37 30 39 30 35");
    const app::LocalTime evening{2031, 12, 1, 23, 59, 45, 1};
    EXPECT_EQ(toHex(clockBody(evening)), "45 30 33 31 31 32 30 31 31 32 33 35 39");
}

TEST(CommandSet, TwoValueBodiesAndTheirAcknowledgement) {
    struct Case {
        const char* name;
        std::uint8_t command;
        Bytes body;
        const char* bodyHex;
        std::uint8_t ack;
    } cases[] = {
        {"temperature -3", kTemperatureCorrection, temperatureBody(-3), "FD FD", kAckOk},
        {"temperature 10", kTemperatureCorrection, temperatureBody(10), "0A 0A", kAckOk},
        {"rotation index 2", kRotate, rotateBody(2), "03 03", 3},
        {"rotation index 1", kRotate, rotateBody(1), "01 01", 1},
        {"rotation index 0", kRotate, rotateBody(0), "00 00", 0},
        {"style 595", kSetStyle, styleBody(1), "02 02", 2},
        {"style DM13", kSetStyle, styleBody(0), "01 01", 1},
        {"outline BB2", kOutline, outlineBody(1), "01 01", kAckOk},
        {"random on", kRandomSwitch, randomSwitchBody(true), "01 01", kAckOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toHex(c.body), c.bodyHex) << c.name;
        EXPECT_EQ(s1ExpectedAck(c.command, c.body), c.ack) << c.name;
    }
    // The rule looks at bytes, not at the command: a clock body never ends "A3 v v".
    EXPECT_EQ(s1ExpectedAck(kSetClock, clockBody(app::LocalTime{})), kAckOk);
}

TEST(CommandSet, MasterBodyCarriesTheSumOfTheAddress) {
    EXPECT_EQ(toHex(setMasterBody(kNoMasterAddress)), "30 30 30 30 30 2D 30 30 30 30 DD");
    EXPECT_EQ(toHex(setMasterBody("12345-6789")), "31 32 33 34 35 2D 36 37 38 39 0A");
}

TEST(CommandSet, RandomListSumCoversCountAndList) {
    const Bytes list = {1, 2, 3};
    EXPECT_EQ(toHex(randomListBody(list)), "00 03 01 02 03 09");
    EXPECT_EQ(toHex(randomListBody({})), "00 00 00");
}

TEST(CommandSet, ServiceSettingsAndSchedules) {
    const ServiceSettings s{1, 100, 2, 84};
    EXPECT_EQ(toHex(serviceSettingsBody(s)), "01 64 02 54 BB");
    EXPECT_EQ(ServiceSettings::fromBytes(s.bytes()), s);
    EXPECT_EQ(toHex(digitsWithSumBody("2400")), "32 34 30 30 C6");
    EXPECT_EQ(toHex(brightnessBody(0)), "30");
}

// What a reading of the service settings may hold. Month counts under 3 come only from the
// counter rule, so only MONTH mode may show them; a flood of one repeated byte (0 or 1, as the
// first byte must be) never passes.
TEST(CommandSet, PlausibleServiceSettings) {
    struct Case {
        ServiceSettings s;
        bool plausible;
    } cases[] = {
        {{0, 100, 3, 3}, true},  {{1, 0, 0, 84}, true},   {{1, 80, 2, 0}, true},
        {{0, 80, 2, 2}, true},   {{2, 80, 2, 12}, false}, {{0, 101, 2, 12}, false},
        {{0, 80, 4, 12}, false}, {{0, 80, 1, 2}, false},  {{0, 80, 3, 85}, false},
        {{0, 80, 2, 85}, false}, {{0, 0, 0, 0}, false},   {{1, 1, 1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plausibleServiceSettings(c.s), c.plausible) << toHex(c.s.bytes());
}

TEST(CommandSet, CounterArithmeticOfTheSummerTimeExchange) {
    struct Case {
        std::uint8_t mode;
        unsigned counter;
        std::uint8_t month;
    } cases[] = {
        {2, 3913, 0},  {2, 60000, 0}, {2, 3912, 1},
        {2, 3883, 1},  {2, 3882, 2},  {2, 0, 84}, // (3912 / 30) + 1 = 131, capped at 84
        {2, 1422, 84},                            // (2490 / 30) + 1 = 84
        {2, 1452, 83}, {1, 0, 7},                 // other modes keep their month count
    };
    for (const Case& c : cases) {
        ServiceSettings s{0, 50, c.mode, 7};
        applyCounterToMonthCount(s, c.counter);
        EXPECT_EQ(s.monthCount, c.month) << "mode " << int(c.mode) << " counter " << c.counter;
    }
}

} // namespace
} // namespace halvane::link
