// Frames a real sign would not take: each is refused (no acknowledgement) and named in the
// state file by the rule it breaks.

#include "SimHarness.h"

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"
#include "core/link/EscapedFrame.h"

#include <gtest/gtest.h>

#include <optional>

using namespace halvane;
using namespace halvane::link;
using halvane::test::exchange;

namespace {

// The cases send each of these signs a bitmap frame sized for the other sign, or one byte short of
// the other's size, and expect "bitmap-frame-size" every time.
const std::string kLd = "LD010-0001";
const std::string kHd = "HD010-0001";

// The sign name is built into the frame, so a case aimed at kHd must build its items with kHd, or
// the frame would carry a different sign from the one the simulator was started as.
Bytes item(const std::string& sign, std::uint8_t sequence, std::uint8_t kind, std::uint8_t part,
           const Bytes& content) {
    return buildCommandFrame(sign, sequence, test::itemBody(kind, part, content), kTrailerItem);
}

// An upload's opening: the preamble, then the frames as given.
Bytes opened(std::initializer_list<Bytes> frames) {
    // No trailer is added after the frames, which is what lets "upload without final FF 28" break
    // its rule with nothing more than this call.
    Bytes stream(kPreamble.begin(), kPreamble.end());
    for (const Bytes& f : frames)
        append(stream, f);
    return stream;
}

// The characters become bytes as they stand, with no terminator.
Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// One malformed stream, the sign it is sent to, and what the simulator must make of it.
struct RuleCase {
    const char* name;
    std::string sign;
    Bytes stream;
    const char* rule;
    // When false, the answer is not checked at all, since the frame may still be acknowledged
    // before the breach shows.
    bool refused; // the sign stays silent on it
    // A leading "--realtime" is taken off before launch and switches the case from instant to
    // measured timing; any other entries are passed on as simulator options.
    std::vector<std::string> extraArgs;
    // Where the breach is reported: the stream offset of the frame that breaks the rule.
    std::optional<std::size_t> atByte = std::nullopt;
};

// A clock body written out field by field, so a case can give it a date no calendar has.
Bytes clock(const std::string& year3, const std::string& month, const std::string& day,
            char weekday, const std::string& hour = "09", const std::string& minute = "05") {
    // The body is 13 bytes: the 0x07 byte, then 12 characters. For example, clock("024", "03",
    // "10", '3') gives "024031030905".
    Bytes body{0x07};
    append(body, text(year3 + month + day + weekday + hour + minute));
    return body;
}

// The week form with one day's four times replaced.
std::string week(int day, const std::string& times) {
    // Seven 16-digit days make 112 digits, the same length as the letter-only schedule case. A day
    // outside 1 to 7 replaces nothing.
    std::string digits;
    for (int d = 1; d <= 7; ++d)
        digits += d == day ? times : "0900120014001800";
    return digits;
}

// The special form with one of its six points replaced.
std::string specialPeriods(int point, const std::string& value) {
    // Six 12-digit points give 72 digits. For example, point 2 of "202502300800" puts 30 February
    // in the second slot and leaves the others valid.
    std::string digits;
    for (int p = 1; p <= 6; ++p)
        digits += p == point ? value : "202412240800";
    return digits;
}

// A random list whose count byte says `count` while `list` follows, with a right checksum.
Bytes randomList(std::uint8_t count, const Bytes& list) {
    // For randomList(5, {3, 7, 12}), the body is 00 05 03 07 0C, followed by byteSum of those five
    // bytes. Only the count is wrong, so "random-list-count" is the rule that gets reported.
    Bytes body{0x00, count};
    append(body, list);
    body.push_back(byteSum(body));
    return body;
}

// Frames whose checks need whole bytes at once, and what the line cut short: each is reported
// by rule at its frame's offset instead of being dropped in silence.
std::vector<RuleCase> contentCases() {
    // Cut to 12 bytes, so the frame ends mid-way. Its report is expected at offset 3, where the
    // frame starts in the exchange.
    Bytes truncated = buildCommandExchange(kLd, kNormalBrightness, text("2"));
    truncated.resize(12);
    // The escaped frame starts at offset 0 in this stream, which is why its case expects at_byte
    // 0.
    Bytes halfEscaped = buildEscapedFrame(kLd, kVersionQuery);
    halfEscaped.resize(9);
    // Wraps the digits as a checksummed body inside an opened upload, so each schedule or
    // switch-time frame follows the preamble and begins at offset 3.
    auto upload = [](std::uint8_t command, const std::string& digits) {
        return opened({buildCommandFrame(kLd, command, digitsWithSumBody(digits))});
    };
    return {
        {"command frame cut short", kLd, truncated, "truncated-frame", true, {}, 3},
        {"escaped frame cut short", kLd, halfEscaped, "truncated-frame", true, {}, 0},
        {"95 bitmap bytes to LD",
         kLd,
         opened({item(kLd, 1, 0xF5, 0x10, Bytes(95, 0x81))}),
         "bitmap-frame-size",
         true,
         {},
         3},
        {"215 bitmap bytes to HD",
         kHd,
         opened({item(kHd, 1, 0xF5, 0x10, Bytes(215, 0x81))}),
         "bitmap-frame-size",
         true,
         {},
         3},
        {"random list counting more than it holds",
         kLd,
         buildCommandExchange(kLd, kRandomList, randomList(5, {3, 7, 12})),
         "random-list-count",
         true,
         {},
         3},
        {"random list counting less than it holds",
         kLd,
         buildCommandExchange(kLd, kRandomList, randomList(2, {3, 7, 12})),
         "random-list-count",
         true,
         {},
         3},
        {"clock of a Sunday sent as a Wednesday",
         kLd,
         buildCommandExchange(kLd, kSetClock, clock("024", "03", "10", '3')),
         "clock-weekday",
         true,
         {},
         3},
        {"clock of 31 February",
         kLd,
         buildCommandExchange(kLd, kSetClock, clock("024", "02", "31", '6')),
         "clock-date",
         true,
         {},
         3},
        {"clock of 29 February in a common year",
         kLd,
         buildCommandExchange(kLd, kSetClock, clock("023", "02", "29", '3')),
         "clock-date",
         true,
         {},
         3},
        {"clock of 29 February 2100, not a leap year",
         kLd,
         buildCommandExchange(kLd, kSetClock, clock("100", "02", "29", '1')),
         "clock-date",
         true,
         {},
         3},
        {"week schedule ending at 24:00",
         kLd,
         upload(kNormalSchedule, week(3, "0900120014002400")),
         "schedule-time",
         true,
         {},
         3},
        {"week schedule starting at minute 60",
         kLd,
         upload(kNormalSchedule, week(7, "0960120014001800")),
         "schedule-time",
         true,
         {},
         3},
        {"switch-off at 25:00", kLd, upload(kSwitchOffTime, "2500"), "switch-time", true, {}, 3},
        {"switch-on at 07:75", kLd, upload(kSwitchOnTime, "0775"), "switch-time", true, {}, 3},
        {"special period on 30 February",
         kLd,
         upload(kSpecialSchedule, specialPeriods(2, "202502300800")),
         "special-period",
         true,
         {},
         3},
        {"special period in month 13",
         kLd,
         upload(kSpecialSchedule, specialPeriods(1, "202413010800")),
         "special-period",
         true,
         {},
         3},
        {"special period at 24:30",
         kLd,
         upload(kSpecialSchedule, specialPeriods(6, "202412242430")),
         "special-period",
         true,
         {},
         3},
    };
}

// These cases leave atByte empty: any recorded violation with the right rule satisfies them,
// wherever it was found.
std::vector<RuleCase> ruleCases() {
    const Bytes bitmap96(96, 0x81);
    const Bytes bitmap216(216, 0x81);
    return {
        {"frame without preamble",
         kLd,
         buildCommandFrame(kLd, kNormalBrightness, text("2")),
         "preamble",
         true,
         {}},
        {"96-byte bitmap on HD",
         kHd,
         opened({item(kHd, 1, 0xF5, 0x10, bitmap96)}),
         "bitmap-frame-size",
         true,
         {}},
        {"216-byte bitmap on LD",
         kLd,
         opened({item(kLd, 1, 0xF5, 0x10, bitmap216)}),
         "bitmap-frame-size",
         true,
         {}},
        {"date item with two content bytes",
         kLd,
         opened({item(kLd, 1, 0xF2, 0x01, {0xF2, 0xF2})}),
         "item-length",
         true,
         {}},
        {"upload beginning with sequence 7",
         kLd,
         opened({item(kLd, 7, 0x20, 0x01, {0x20})}),
         "item-sequence",
         true,
         {}},
        {"F6 with an inconsistent part byte",
         kLd,
         opened({item(kLd, 1, 0xF6, 0x35, bitmap96)}),
         "part-byte",
         true,
         {}},
        {"upload without final FF 28",
         kLd,
         opened({item(kLd, 1, 0x20, 0x01, {0x20})}),
         "final-ff28",
         false,
         {}},
        {"brightness 9",
         kLd,
         buildCommandExchange(kLd, kNormalBrightness, text("9")),
         "brightness-level",
         true,
         {}},
        {"clock of thirteen FF",
         kLd,
         buildCommandExchange(kLd, kSetClock, Bytes(13, 0xFF)),
         "clock-bcd",
         true,
         {}},
        {"style values differ",
         kLd,
         buildCommandExchange(kLd, kSetStyle, Bytes{1, 2}),
         "pair-equal",
         true,
         {}},
        {"schedule of 5 digits",
         kLd,
         opened({buildCommandFrame(kLd, kNormalSchedule, digitsWithSumBody("12345"))}),
         "schedule-digits",
         true,
         {}},
        {"schedule of letters",
         kLd,
         opened(
             {buildCommandFrame(kLd, kNormalSchedule, digitsWithSumBody(std::string(112, 'A')))}),
         "schedule-digits",
         true,
         {}},
        {"Startdisplay inside noise", kLd, text("xyStartdisplay"), "startdisplay", true, {}},
        {"animation not in the library",
         kLd,
         opened({item(kLd, 1, 0x20, 0x01, {0x20})}),
         "animation-code",
         true,
         {"--library", "1,2,3"}},
        // Realtime: the line's pauses are measured.
        {"two brightness frames back to back",
         kLd,
         [] {
             // The two exchanges go out with no gap between them, which breaks "pause-2000". The
             // first may still be answered, so the case is not marked refused.
             Bytes twice = buildCommandExchange(kLd, kNormalBrightness, text("2"));
             append(twice, buildCommandExchange(kLd, kNormalBrightness, text("3")));
             return twice;
         }(),
         "pause-2000",
         false,
         {"--realtime"}},
        {"F0 byte without its pause",
         kLd,
         opened({buildCommandFrame(kLd, 1, test::itemBody(0x20, 0x01, Bytes{0x20}, 0xF0),
                                   kTrailerItem)}),
         "pause-f0",
         true,
         {"--realtime"}},
        {"F0 byte without its pause, however tolerant the line",
         kLd,
         opened({buildCommandFrame(kLd, 1, test::itemBody(0x20, 0x01, Bytes{0x20}, 0xF0),
                                   kTrailerItem)}),
         "pause-f0",
         true,
         {"--realtime", "--timing-tolerance", "50"}},
    };
}

// Each case gets its own directory, simulator and state file, so a violation recorded by one case
// cannot satisfy another.
TEST(SimRules, MalformedFramesAreRefusedAndNamedByRule) {
    std::vector<RuleCase> cases = ruleCases();
    for (RuleCase& c : contentCases())
        cases.push_back(std::move(c));
    for (const RuleCase& c : cases) {
        test::TempDir dir;
        const auto state = dir / "state.json";
        // "--realtime" is no simulator option: it marks the cases run without --instant.
        const bool realtime = !c.extraArgs.empty() && c.extraArgs[0] == "--realtime";
        std::vector<std::string> args{"--sign", c.sign, "--state", state.string()};
        // Skips the marker when present, so the simulator never sees it.
        args.insert(args.end(), c.extraArgs.begin() + (realtime ? 1 : 0), c.extraArgs.end());
        if (!realtime)
            args.push_back("--instant");
        test::SimProcess sim(dir, args);
        const Bytes answer = exchange(sim.linkPath(), c.stream, 1, 300);
        // A refused case fails on any answer byte at all; the bytes are printed in hex to show
        // what came back.
        if (c.refused) {
            EXPECT_TRUE(answer.empty()) << c.name << ": answered " << toHex(answer);
        }
        // The state file is read only after the simulator has stopped with status 0.
        ASSERT_EQ(sim.stop(), 0) << c.name;
        const nlohmann::json violations = test::readJson(state)["violations"];
        bool named = false;
        // The rule and the offset must match in the same entry. Other violations that the stream
        // also triggers do not fail the case.
        for (const auto& v : violations)
            named = named || (v["rule"] == c.rule && (!c.atByte || v["at_byte"] == *c.atByte));
        EXPECT_TRUE(named) << c.name << ": " << violations.dump();
    }
}

// With --lenient, a level the sign would refuse is acknowledged, stored as sent, and still
// recorded once as a violation.
TEST(SimRules, LenientSignAnswersAndStillRecords) {
    test::TempDir dir;
    const auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kLd, "--instant", "--lenient", "--state", state.string()});
    // Brightness "9" breaks "brightness-level". Here the answer must be the single byte 0xAA.
    EXPECT_EQ(exchange(sim.linkPath(), buildCommandExchange(kLd, kNormalBrightness, text("9")), 1),
              Bytes{0xAA});
    ASSERT_EQ(sim.stop(), 0);
    const nlohmann::json json = test::readJson(state);
    // Exactly one entry is expected, so the frame raises no other rule, and the entry names the
    // sign that was addressed.
    ASSERT_EQ(json["violations"].size(), 1u) << json["violations"].dump();
    EXPECT_EQ(json["violations"][0]["rule"], "brightness-level");
    EXPECT_EQ(json["violations"][0]["sign"], kLd);
    // The stored normal brightness is the text "9", so the refused value is kept rather than
    // dropped.
    EXPECT_EQ(json["signs"][kLd]["brightness"]["normal"], "9");
}

} // namespace
