// Every command frame the application sends gets the answer its sender waits for, and the
// state file shows what the sign was told.

#include "SimHarness.h"

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"

#include <gtest/gtest.h>

using namespace halvane;
using namespace halvane::link;
using halvane::test::exchange;

namespace {

// The ten-character address of the one sign the simulator plays. The same string keys that sign's
// entry in the state file.
const std::string kSign = "12345-6789";

// The week form: seven days of 16 digits.
std::string weekSchedule() {
    // Day 1 differs from the six equal days that follow. 7 × 16 gives 112 digits in all, the same
    // length the FF-checksum test builds.
    std::string digits = "0000235923590000";
    for (int day = 2; day <= 7; ++day)
        digits += "0900120014001800";
    return digits;
}

// The special form: six points of 12 digits.
std::string specialSchedule() {
    std::string digits;
    // Odd points end in 0800 and even ones in 2000, giving 6 × 12 = 72 digits.
    for (int point = 1; point <= 6; ++point)
        digits += "20241224" + std::string(point % 2 ? "0800" : "2000");
    return digits;
}

// One row of the table: the command and body to send, and the exact bytes that must come back.
// When statePointer is not empty, it is a JSON pointer into the sign's state entry, and that entry
// must hold stateValue after stop.
struct CommandCase {
    const char* name;
    std::uint8_t command;
    Bytes body;
    Bytes answer;
    const char* statePointer; // where the state file shows it ("" = nothing to check)
    nlohmann::json stateValue;
};

// The cases run in this order against one simulator, so a later case that touches the same state
// entry overwrites an earlier one. The digit bodies end in their checksum, and those commands
// expect exactly that last byte back.
std::vector<CommandCase> commandCases() {
    const Bytes schedule = digitsWithSumBody(weekSchedule());
    const Bytes special = digitsWithSumBody(specialSchedule());
    const Bytes switchOff = digitsWithSumBody("2230");
    const Bytes switchOn = digitsWithSumBody("0700");
    const Bytes randomList = randomListBody(Bytes{3, 7, 12});
    const Bytes clock = clockBody(app::LocalTime{2024, 3, 10, 9, 5, 7, 7});
    return {
        {"set master", kSetMaster, setMasterBody("00000-0000"), {kAckOk}, "/master", "00000-0000"},
        {"style 595", kSetStyle, styleBody(1), {0x02}, "/style", 2},
        {"rotation index 2", kRotate, rotateBody(2), {0x03}, "/rotation", 3},
        {"random switch on", kRandomSwitch, randomSwitchBody(true), {0x01}, "/random_switch", 1},
        // Taken in (answered) since the day exists and is a Thursday; the state keeps the
        // clock of the case below, which comes after it.
        {"clock on a leap day, a Thursday",
         kSetClock,
         clockBody(app::LocalTime{2024, 2, 29, 23, 59, 30, 4}),
         {kAckOk},
         "",
         nullptr},
        {"clock", kSetClock, clock, {kAckOk}, "/clock", "07303234303331303730393035"},
        {"normal schedule",
         kNormalSchedule,
         schedule,
         {schedule.back()},
         "/schedule/normal",
         weekSchedule()},
        {"special schedule",
         kSpecialSchedule,
         special,
         {special.back()},
         "/schedule/special",
         specialSchedule()},
        {"normal brightness",
         kNormalBrightness,
         brightnessBody(2),
         {kAckOk},
         "/brightness/normal",
         "2"},
        {"special brightness",
         kSpecialBrightness,
         brightnessBody(0),
         {kAckOk},
         "/brightness/special",
         "0"},
        {"switch-off time", kSwitchOffTime, switchOff, {switchOff.back()}, "/switch_off", "2230"},
        {"switch-on time", kSwitchOnTime, switchOn, {switchOn.back()}, "/switch_on", "0700"},
        {"random list",
         kRandomList,
         randomList,
         {randomList.back()},
         "/random_list",
         nlohmann::json::array({3, 7, 12})},
        {"outline", kOutline, outlineBody(1), {kAckOk}, "/outline", 1},
        {"temperature -3",
         kTemperatureCorrection,
         temperatureBody(-3),
         {kAckOk},
         "/temperature",
         -3},
        {"read counter", kReadCounter, {}, {0x12, 0x34}, "/counter", 0x1234},
        {"read service", kReadServiceSettings, {}, {1, 80, 2, 24}, "", nullptr},
        {"write service",
         kWriteServiceSettings,
         serviceSettingsBody(ServiceSettings{0, 90, 3, 12}),
         {byteSum(Bytes{0, 90, 3, 12})},
         "/service",
         nlohmann::json::array({0, 90, 3, 12})},
    };
}

TEST(SimCommands, EveryCommandGetsTheAnswerItsSenderExpectsAndIsRecorded) {
    test::TempDir dir;
    auto state = dir / "state.json";
    // The sign option preloads the counter with 4660, which is 0x1234, so "read counter" expects
    // the bytes 12 34. It also preloads the service settings 1:80:2:24, which "read service" must
    // return unchanged.
    test::SimProcess sim(dir, {"--sign", kSign + ",counter=4660,service=1:80:2:24", "--instant",
                               "--state", state.string()});
    auto cases = commandCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each exchange waits for exactly as many bytes as the case expects, then briefly longer
        // for any surplus. One byte too many or too few therefore fails the comparison.
        Bytes answer = exchange(sim.linkPath(), buildCommandExchange(kSign, c.command, c.body),
                                c.answer.size());
        EXPECT_EQ(answer, c.answer);
    }
    // stop() must report exit status 0 before the state file is read.
    ASSERT_EQ(sim.stop(), 0);

    auto sign = test::readJson(state)["signs"][kSign];
    for (const auto& c : cases) {
        if (std::string(c.statePointer).empty())
            continue;
        SCOPED_TRACE(c.name);
        // at() with a JSON pointer throws when the path is missing. A command the simulator never
        // recorded therefore fails its case rather than comparing against null.
        EXPECT_EQ(sign.at(nlohmann::json::json_pointer(c.statePointer)), c.stateValue);
    }
}

TEST(SimCommands, ServiceSettingsWrittenAreReadBack) {
    test::TempDir dir;
    test::SimProcess sim(dir, {"--sign", kSign, "--instant"});
    // The read-back must equal the four bytes written, in the order ServiceSettings::bytes() gives
    // them.
    const ServiceSettings written{1, 75, 2, 40};
    // The write's own one-byte answer is read and discarded; only the read-back is checked.
    exchange(sim.linkPath(),
             buildCommandExchange(kSign, kWriteServiceSettings, serviceSettingsBody(written)), 1);
    Bytes readBack =
        exchange(sim.linkPath(), buildCommandExchange(kSign, kReadServiceSettings, {}), 4);
    auto expected = written.bytes();
    EXPECT_EQ(readBack, Bytes(expected.begin(), expected.end()));
}

TEST(SimCommands, WrongChecksumGetsNoAnswerAndChangesNothing) {
    test::TempDir dir;
    auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kSign, "--instant", "--state", state.string()});
    Bytes body = digitsWithSumBody("2230");
    // Flipping the lowest bit of the last body byte breaks the switch-off time's checksum. The
    // set-master body below gets bit 4 of its last byte flipped instead.
    body.back() ^= 0x01;
    const Bytes switchOff = buildCommandExchange(kSign, kSwitchOffTime, body);
    Bytes master = setMasterBody("AB123-4567");
    master.back() ^= 0x10;
    const Bytes setMaster = buildCommandExchange(kSign, kSetMaster, master);
    // Expecting zero bytes makes each exchange read right after writing. The wait on the log below
    // is what makes sure both frames were processed.
    exchange(sim.linkPath(), switchOff, 0);
    exchange(sim.linkPath(), setMaster, 0);
    // Once the simulator has taken both frames in, its log is the whole story.
    ASSERT_TRUE(sim.waitForBytesTakenIn(switchOff.size() + setMaster.size()));
    sim.stop();
    // No tx line means no answer was decided at all, whether sent or withheld.
    EXPECT_EQ(sim.answersLogged(), 0u);
    auto sign = test::readJson(state)["signs"][kSign];
    // operator[] gives null for a key that was never stored, so these hold only if neither value
    // was ever set.
    EXPECT_TRUE(sign["switch_off"].is_null());
    EXPECT_TRUE(sign["master"].is_null());
}

TEST(SimCommands, ScheduleWhoseChecksumIsFFIsReadToItsTrailer) {
    // A week schedule whose digits sum to 0xFF puts that checksum right before the FF 28
    // trailer: 112 zeros sum to 0x00 (mod 256); ten times 19:59 and one 09:06 add 0xFF, and
    // every time stays a time of day.
    std::string digits = "0906";
    for (int i = 0; i < 10; ++i)
        digits += "1959";
    digits += std::string(68, '0');
    ASSERT_EQ(digits.size(), 112u);
    // This checks the arithmetic before the simulator is involved.
    ASSERT_EQ(byteSum(bytesOf(digits)), 0xFF);

    test::TempDir dir;
    auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kSign, "--instant", "--state", state.string()});
    Bytes body = digitsWithSumBody(digits);
    // The one-byte answer 0xFF shows the simulator read the frame through to its trailer. It did
    // not stop at the checksum just before the trailer.
    EXPECT_EQ(exchange(sim.linkPath(), buildCommandExchange(kSign, kNormalSchedule, body), 1),
              Bytes{0xFF});
    sim.stop();
    // The stored schedule must be the whole 112-digit string.
    EXPECT_EQ(test::readJson(state)["signs"][kSign]["schedule"]["normal"], digits);
}

} // namespace
