// Frames a real sign would not take: each is refused (no acknowledgement) and named in the
// state file by the rule it breaks.

#include "SimHarness.h"

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"

#include <gtest/gtest.h>

using namespace halvane;
using namespace halvane::link;
using halvane::test::exchange;

namespace {

const std::string kLd = "LD010-0001";
const std::string kHd = "HD010-0001";

Bytes item(const std::string& sign, std::uint8_t sequence, std::uint8_t kind, std::uint8_t part,
           const Bytes& content) {
    return buildCommandFrame(sign, sequence, test::itemBody(kind, part, content), kTrailerItem);
}

// An upload's opening: the preamble, then the frames as given.
Bytes opened(std::initializer_list<Bytes> frames) {
    Bytes stream(kPreamble.begin(), kPreamble.end());
    for (const Bytes& f : frames)
        append(stream, f);
    return stream;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

struct RuleCase {
    const char* name;
    std::string sign;
    Bytes stream;
    const char* rule;
    bool refused; // the sign stays silent on it
    std::vector<std::string> extraArgs;
};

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

TEST(SimRules, MalformedFramesAreRefusedAndNamedByRule) {
    for (const RuleCase& c : ruleCases()) {
        test::TempDir dir;
        const auto state = dir / "state.json";
        // "--realtime" is no simulator option: it marks the cases run without --instant.
        const bool realtime = !c.extraArgs.empty() && c.extraArgs[0] == "--realtime";
        std::vector<std::string> args{"--sign", c.sign, "--state", state.string()};
        args.insert(args.end(), c.extraArgs.begin() + (realtime ? 1 : 0), c.extraArgs.end());
        if (!realtime)
            args.push_back("--instant");
        test::SimProcess sim(dir, args);
        const Bytes answer = exchange(sim.linkPath(), c.stream, 1, 300);
        if (c.refused) {
            EXPECT_TRUE(answer.empty()) << c.name << ": answered " << toHex(answer);
        }
        ASSERT_EQ(sim.stop(), 0) << c.name;
        const nlohmann::json violations = test::readJson(state)["violations"];
        bool named = false;
        for (const auto& v : violations)
            named = named || v["rule"] == c.rule;
        EXPECT_TRUE(named) << c.name << ": " << violations.dump();
    }
}

TEST(SimRules, LenientSignAnswersAndStillRecords) {
    test::TempDir dir;
    const auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kLd, "--instant", "--lenient", "--state", state.string()});
    EXPECT_EQ(exchange(sim.linkPath(), buildCommandExchange(kLd, kNormalBrightness, text("9")), 1),
              Bytes{0xAA});
    ASSERT_EQ(sim.stop(), 0);
    const nlohmann::json json = test::readJson(state);
    ASSERT_EQ(json["violations"].size(), 1u) << json["violations"].dump();
    EXPECT_EQ(json["violations"][0]["rule"], "brightness-level");
    EXPECT_EQ(json["violations"][0]["sign"], kLd);
    EXPECT_EQ(json["signs"][kLd]["brightness"]["normal"], "9");
}

} // namespace
