// The line itself: several signs behind one link, resynchronisation after noise, the faults
// the simulator can show, the realtime pacing and the program's start and stop.

#include "SimHarness.h"

#include "core/link/Answers.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"
#include "core/link/EscapedFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace halvane;
using namespace halvane::link;
using halvane::test::exchange;
using halvane::test::loggedExchange;

namespace {

const std::string kSignA = "12345-6789";
const std::string kSignB = "HD300-0001";

Bytes brightness(const std::string& address, int level = 1) {
    return buildCommandExchange(address, kNormalBrightness, brightnessBody(level));
}

TEST(SimLink, EachSignAnswersOnlyItsOwnFramesAndOneAnswersABroadcast) {
    test::TempDir dir;
    auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kSignA, "--sign", kSignB + ",version=06030007",
                               "--instant", "--state", state.string()});
    EXPECT_EQ(exchange(sim.linkPath(), brightness(kSignB, 3), 1), Bytes{kAckOk});
    // Nobody answers a frame to another address: the next answer the simulator decides is the
    // one to the version query that follows.
    const std::size_t answers = sim.answersLogged();
    exchange(sim.linkPath(), brightness("99999-9999"), 0);
    Bytes version = loggedExchange(sim, buildEscapedFrame(kSignB, kVersionQuery));
    EXPECT_EQ(parseVersionAnswer(version).value().value, 60300.7);
    EXPECT_EQ(sim.answersLogged(), answers + 1);
    EXPECT_EQ(exchange(sim.linkPath(),
                       buildCommandExchange(std::string(kBroadcastAddress), kDeleteAll, {}), 1),
              Bytes{kAckOk});
    sim.stop();
    auto signs = test::readJson(state)["signs"];
    EXPECT_TRUE(signs[kSignA]["brightness"]["normal"].is_null());
    EXPECT_EQ(signs[kSignB]["brightness"]["normal"], "3");
    EXPECT_EQ(signs[kSignA]["delete_all"], 1);
    EXPECT_EQ(signs[kSignB]["delete_all"], 1);
}

TEST(SimLink, BytesThatFitNoFrameAreSkippedUntilTheNextFrame) {
    test::TempDir dir;
    test::SimProcess sim(dir, {"--sign", kSignA, "--instant", "--incomplete-frame-ms", "50"});
    struct Case {
        const char* name;
        Bytes before;
    };
    Bytes truncated = brightness(kSignA);
    truncated.resize(10);
    Bytes halfEscaped = buildEscapedFrame(kSignA, kVersionQuery);
    halfEscaped.resize(8);
    const std::vector<Case> cases{
        {"noise", {0x00, 0x13, 0x55, 0xFF, 0x01, 0x28, 0x7D}},
        {"frame cut short", truncated},
        {"escaped frame cut short", halfEscaped},
        {"text", bytesOf("hello sign")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An incomplete frame is given up once the line has been quiet for a while; other
        // bytes are skipped as soon as a frame start follows.
        const bool incomplete = c.before == truncated || c.before == halfEscaped;
        Bytes stream = incomplete ? Bytes{} : c.before;
        if (incomplete) {
            // The simulator logs the bytes it gives up: the next frame goes out after that.
            const std::size_t taken = sim.bytesTakenIn();
            exchange(sim.linkPath(), c.before, 0);
            ASSERT_TRUE(sim.waitForBytesTakenIn(taken + c.before.size()));
        }
        append(stream, brightness(kSignA));
        EXPECT_EQ(exchange(sim.linkPath(), stream, 1), Bytes{kAckOk});
        append(stream, buildEscapedFrame(kSignA, kVersionQuery));
        Bytes answers = exchange(sim.linkPath(), stream, 23);
        ASSERT_EQ(answers.size(), 23u);
        EXPECT_EQ(answers[0], kAckOk);
        EXPECT_EQ(answers[1], 0x7E);
    }
}

struct FaultCase {
    const char* fault;
    int frames;                           // brightness frames sent, one per opening
    std::vector<std::size_t> answerSizes; // bytes received for each
    std::vector<bool> firstByteIsAck;     // for the non-empty answers
};

TEST(SimLink, AnswerFaultsBehaveAsNamed) {
    const std::vector<FaultCase> cases{
        {"silent", 2, {0, 0}, {}},
        {"drop-ack=2", 4, {1, 0, 1, 0}, {true, true}},
        {"wrong-ack=2", 3, {1, 1, 1}, {true, false, true}},
        {"noise=3", 1, {4}, {false}},
        {"flood", 1, {24}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        test::TempDir dir;
        test::SimProcess sim(dir, {"--sign", kSignA, "--instant", "--fault", c.fault});
        std::size_t nonEmpty = 0;
        for (int i = 0; i < c.frames; ++i) {
            Bytes answer = loggedExchange(sim, brightness(kSignA));
            EXPECT_EQ(answer.size(), c.answerSizes[i]) << "frame " << i;
            if (!answer.empty() && nonEmpty < c.firstByteIsAck.size()) {
                EXPECT_EQ(answer[0] == kAckOk, c.firstByteIsAck[nonEmpty++]) << "frame " << i;
            }
        }
        if (std::string(c.fault) == "noise=3") {
            Bytes answer = exchange(sim.linkPath(), brightness(kSignA), 4);
            ASSERT_EQ(answer.size(), 4u);
            EXPECT_EQ(answer.back(), kAckOk);
        }
    }
}

TEST(SimLink, EscapedAnswerFaults) {
    test::TempDir dir;
    test::SimProcess sim(
        dir, {"--sign", kSignA, "--instant", "--fault", "bad-crc", "--fault", "status=5"});
    Bytes version = exchange(sim.linkPath(), buildEscapedFrame(kSignA, kVersionQuery), 22);
    auto parsed = parseEscapedFrame(version);
    EXPECT_FALSE(parsed.ok());
    EXPECT_TRUE(isDetectionAnswer(version)); // the application does not check the CRC
    Bytes status = exchange(sim.linkPath(), buildEscapedFrame(kSignA, kBeginTransfer), 19);
    ASSERT_GE(status.size(), 16u);
    EXPECT_EQ(status[kStatusPosition], 5);
    EXPECT_FALSE(checkStatusAnswer(status).ok());
}

TEST(SimLink, HangupAfterClosesTheLine) {
    test::TempDir dir;
    test::SimProcess sim(dir, {"--sign", kSignA, "--instant", "--fault", "hangup-after=2"});
    EXPECT_EQ(exchange(sim.linkPath(), brightness(kSignA), 1), Bytes{kAckOk});
    // The application keeps the line open after the second frame; the simulator hangs up on
    // it (its answer to that frame may be lost with the line), so the next write fails.
    halvane::app::SystemClock clock;
    halvane::platform::PosixSerialPort port(clock);
    ASSERT_TRUE(port.open(sim.linkPath()).ok());
    for (std::uint8_t b : brightness(kSignA))
        port.writeByte(b);
    ASSERT_TRUE(sim.waitForLogNote("line hung up by fault hangup-after"));
    EXPECT_FALSE(port.writeByte(brightness(kSignA)[0]));
}

TEST(SimLink, AnswersWaitForTheWireTimeAndTheLatency) {
    // Realtime: 19 bytes take 20 ms at 9600 baud; with 150 ms latency and 100 ms more for the
    // slow fault the answer cannot come before 270 ms after the first byte was written. The
    // simulator reads its clock in whole milliseconds, so measured here its wait may end up to
    // 1 ms early. A lower bound only: a busy machine makes the answer later, never earlier.
    test::TempDir dir;
    test::SimProcess sim(dir, {"--sign", kSignA, "--latency", "150", "--fault", "slow=100"});
    Bytes frame = brightness(kSignA);
    ASSERT_EQ(frame.size(), 19u);
    halvane::app::SystemClock clock;
    halvane::platform::PosixSerialPort port(clock);
    ASSERT_TRUE(port.open(sim.linkPath()).ok());
    auto start = std::chrono::steady_clock::now();
    for (std::uint8_t b : frame)
        port.writeByte(b);
    ASSERT_TRUE(test::waitUntil([&] { return port.bytesWaiting() > 0; }));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(port.read(1), Bytes{kAckOk});
    EXPECT_GE(elapsed, std::chrono::milliseconds(20 + 150 + 100 - 1));
}

TEST(SimLink, StopRemovesTheLinkAndWritesTheState) {
    test::TempDir dir;
    auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kSignA, "--instant", "--state", state.string()});
    EXPECT_TRUE(std::filesystem::is_symlink(sim.linkPath()));
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sim.linkPath())));
    auto json = test::readJson(state);
    EXPECT_EQ(json["startdisplay"], 0);
    EXPECT_TRUE(json["signs"].contains(kSignA));
}

TEST(SimLink, BadArgumentsAreRefusedWithAMessage) {
    test::TempDir dir;
    std::string link = (dir / "l").string();
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<Case> cases{
        {{"--link", link, "--sign", "123"}, "10 characters"},
        {{"--link", link, "--sign", kSignA + ",version=1906"}, "8 hexadecimal digits"},
        {{"--link", link, "--sign", kSignA, "--fault", "explode"}, "unknown fault"},
        {{"--link", link, "--sign", kSignA, "--fault", "drop-ack=0"}, "from 1"},
        {{"--link", link}, "--sign"},
    };
    for (const auto& c : cases) {
        auto result = test::runSimToEnd(c.arguments);
        EXPECT_NE(result.exitCode, 0) << c.message;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
    // An empty path would read as "not given" (no state file, no log): it is refused instead.
    for (const char* option : {"--link", "--state", "--log", "--view", "--dump-dir"}) {
        std::vector<std::string> arguments{"--sign", kSignA, option, ""};
        if (std::string(option) != "--link")
            arguments.insert(arguments.end(), {"--link", link});
        auto result = test::runSimToEnd(arguments);
        EXPECT_EQ(result.exitCode, 2) << option;
        EXPECT_NE(result.errors.find(std::string(option) + ": the value is empty"),
                  std::string::npos)
            << result.errors;
    }
    // A path that is not a symbolic link is never overwritten.
    dir.write("taken", "keep me");
    auto result = test::runSimToEnd({"--link", (dir / "taken").string(), "--sign", kSignA});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(dir.read("taken"), "keep me");
}

} // namespace
