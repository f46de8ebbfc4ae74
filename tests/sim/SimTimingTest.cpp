// The simulator judges a pause from the moments it read the bytes around it. Read late, a pause
// that was kept can measure short: such a frame is counted as not measurable and taken in, never
// refused. Read on time, a missing pause is still a violation.

#include "SimHarness.h"

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace halvane;

namespace {

const std::string kLd = "LD010-0001";

class FixedClock final : public sim::SimClock {
  public:
    std::int64_t steadyUs() const override { return 0; }
};

// Preamble and one item frame whose entry byte is 0xF0: 37 bytes before it, 38.5 ms of line.
link::Bytes itemWithF0() {
    link::Bytes body = test::itemBody(0x20, 0x01, link::Bytes{0x20});
    body[21] = 0xF0; // entry mode
    link::Bytes stream(link::kPreamble.begin(), link::kPreamble.end());
    link::append(stream, link::buildCommandFrame(kLd, 1, body, link::kTrailerItem));
    return stream;
}
constexpr std::size_t kBytesBeforeF0 = 37;
constexpr std::int64_t kLineUsBeforeF0 = 38542; // 37 bytes at 9600 baud, 10 bits each

// "FF 28" closing an upload, then "Startdisplay", which needs 200 ms of quiet line before it.
link::Bytes uploadEndThenStart() {
    link::Bytes stream{0xFF, 0x28};
    const std::string start = "Startdisplay";
    stream.insert(stream.end(), start.begin(), start.end());
    return stream;
}
constexpr std::int64_t kUploadEndLineUs = 2083;

// One read of the serving loop: the stream's bytes up to `upTo`, found after the line was last
// seen empty at `earliestUs` and read at `latestUs`.
struct Read {
    std::size_t upTo;
    std::int64_t earliestUs;
    std::int64_t latestUs;
};

struct TimingCase {
    const char* name;
    link::Bytes stream;
    std::vector<Read> reads;
    const char* violation;     // the rule broken, or none
    const char* notMeasurable; // the rule that could not be judged, or none
};

std::vector<TimingCase> timingCases() {
    const link::Bytes item = itemWithF0();
    const link::Bytes start = uploadEndThenStart();
    const std::size_t all = item.size();
    const std::int64_t f0 = kLineUsBeforeF0;
    return {
        {"F0 pause kept and read on time",
         item,
         {{kBytesBeforeF0, 0, 100}, {all, 100, 100 + f0 + 5500}},
         nullptr,
         nullptr},
        {"F0 pause missing and read on time", item, {{all, 0, 500}}, "pause-f0", nullptr},
        {"F0 pause missing, read 3 ms late: still too short to be a pause",
         item,
         {{all, 0, 3000}},
         "pause-f0",
         nullptr},
        {"F0 pause kept, everything read 50 ms late", item, {{all, 0, 50000}}, nullptr, "pause-f0"},
        {"F0 pause kept, the bytes before it read 4 ms late",
         item,
         {{kBytesBeforeF0, 0, 4000}, {all, 4000, f0 + 5558}},
         nullptr,
         "pause-f0"},
        {"200 ms kept and read on time",
         start,
         {{2, 900, 1000}, {start.size(), 1000, 1000 + kUploadEndLineUs + 201000}},
         nullptr,
         nullptr},
        {"200 ms missing and read on time",
         start,
         {{2, 900, 1000}, {start.size(), 1000, 1000 + kUploadEndLineUs + 150000}},
         "pause-200",
         nullptr},
        {"200 ms kept, the upload end read 30 ms late",
         start,
         {{2, 0, 30000}, {start.size(), 30000, kUploadEndLineUs + 201000}},
         nullptr,
         "pause-200"},
        {"200 ms missing by more than the upload end was read late",
         start,
         {{2, 0, 30000}, {start.size(), 30000, kUploadEndLineUs + 160000}},
         "pause-200",
         nullptr},
    };
}

bool names(const std::vector<sim::Violation>& entries, const char* rule) {
    for (const sim::Violation& v : entries)
        if (v.rule == rule)
            return true;
    return false;
}

TEST(SimTiming, APauseIsBrokenKeptOrNotMeasurableByWhenTheBytesWereRead) {
    for (const TimingCase& c : timingCases()) {
        SCOPED_TRACE(c.name);
        sim::SimOptions options;
        options.signs.push_back(sim::parseSignOption(kLd));
        FixedClock clock;
        std::ostringstream out;
        std::ostringstream errors;
        sim::Simulator simulator(options, clock, out, errors);
        std::size_t fed = 0;
        for (const Read& read : c.reads) {
            simulator.receive(sim::ByteView(c.stream).subspan(fed, read.upTo - fed),
                              sim::Arrival{read.earliestUs, read.latestUs});
            fed = read.upTo;
            simulator.processReceived(read.latestUs / 1000, false);
        }
        const auto& violations = simulator.violations();
        const auto& notMeasurable = simulator.notMeasurable();
        if (c.violation) {
            EXPECT_TRUE(names(violations, c.violation)) << violations.size() << " violations";
        } else {
            EXPECT_TRUE(violations.empty())
                << violations.front().rule << ": " << violations.front().detail;
        }
        if (c.notMeasurable) {
            EXPECT_TRUE(names(notMeasurable, c.notMeasurable));
        } else {
            EXPECT_TRUE(notMeasurable.empty())
                << notMeasurable.front().rule << ": " << notMeasurable.front().detail;
        }
        // A frame is refused only for a violation: one that could not be judged is taken in.
        const bool takenIn = c.stream == itemWithF0() ? simulator.nextAnswerDueMs().has_value()
                                                      : simulator.startDisplayCount() == 1;
        EXPECT_EQ(takenIn, c.violation == nullptr);
    }
}

// The application's side of the line without its transport: a raw descriptor, so the test
// alone decides when each byte is written.
class RawLine {
  public:
    explicit RawLine(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        termios settings{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd_, TCSANOW, &settings);
        }
    }
    ~RawLine() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }

    // Writes as the application does: a 0xF0 byte only once the bytes before it have left the
    // modelled 9600-baud line and 6 ms more have passed.
    void writeKeepingPauses(link::ByteView bytes) {
        using namespace std::chrono;
        auto lineFree = steady_clock::now();
        for (std::uint8_t b : bytes) {
            if (b == 0xF0)
                std::this_thread::sleep_until(lineFree + milliseconds(6));
            while (::write(fd_, &b, 1) != 1)
                std::this_thread::sleep_for(milliseconds(1));
            lineFree = std::max(lineFree, steady_clock::now()) + microseconds(1042);
        }
    }

    // The next byte the sign sends; nothing after kPatienceMs.
    std::optional<std::uint8_t> readByte() {
        pollfd p{fd_, POLLIN, 0};
        std::uint8_t b = 0;
        if (::poll(&p, 1, test::kPatienceMs) > 0 && ::read(fd_, &b, 1) == 1)
            return b;
        return std::nullopt;
    }

  private:
    int fd_;
};

TEST(SimTiming, AFrameTheSimulatorReadTooLateIsCountedNotMeasurableAndAnswered) {
    test::TempDir dir;
    const auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kLd, "--state", state.string()});
    RawLine line(sim.linkPath());
    ASSERT_TRUE(line.isOpen());
    // The simulator gets no turn while the frame goes out with its pause before the F0 byte:
    // it finds the whole frame at once and cannot tell where the pause was.
    sim.pause();
    line.writeKeepingPauses(itemWithF0());
    sim.resume();
    EXPECT_EQ(line.readByte(), std::optional<std::uint8_t>(0x20)) << "the item's checksum";
    const std::uint8_t uploadEnd[] = {0xFF, 0x28};
    line.writeKeepingPauses(uploadEnd);
    ASSERT_TRUE(sim.waitForBytesTakenIn(itemWithF0().size() + 2));
    ASSERT_EQ(sim.stop(), 0);
    const nlohmann::json json = test::readJson(state);
    EXPECT_TRUE(json["violations"].empty()) << json["violations"].dump();
    ASSERT_EQ(json["not_measurable"].size(), 1u) << json["not_measurable"].dump();
    EXPECT_EQ(json["not_measurable"][0]["rule"], "pause-f0");
    EXPECT_EQ(json["not_measurable"][0]["sign"], kLd);
    EXPECT_EQ(json["not_measurable"][0]["at_byte"], 3);
    EXPECT_EQ(json["signs"][kLd]["items"].size(), 1u);
}

TEST(SimTiming, AFrameWithItsPauseReadOnTimeIsTakenIn) {
    // Whether it is also measured depends on the machine giving the simulator its turn; it is
    // never refused.
    test::TempDir dir;
    const auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kLd, "--state", state.string()});
    RawLine line(sim.linkPath());
    ASSERT_TRUE(line.isOpen());
    line.writeKeepingPauses(itemWithF0());
    EXPECT_EQ(line.readByte(), std::optional<std::uint8_t>(0x20));
    ASSERT_EQ(sim.stop(), 0);
    const nlohmann::json json = test::readJson(state);
    for (const auto& v : json["violations"])
        EXPECT_NE(v["rule"], "pause-f0") << v.dump();
}

} // namespace
