// Automatic port detection with fake candidate ports, and the port selection rules.

#include "core/link/PortDetection.h"
#include "core/link/PortSelection.h"

#include "support/FakeSerialPort.h"
#include "support/ParallelVirtualClock.h"
#include "support/ScriptedSign.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <future>

namespace halvane::link {
namespace {

// The serial that detection looks for, and that each ScriptedSign answers to.
constexpr std::string_view kSign = "12345-6789";
using Outcome = DetectionResult::Outcome;

// The detector writes into selection.cache, so a detection's result shows up both in the selection
// and in later detections. All fake ports share one virtual clock.
class DetectionTest : public ::testing::Test {
  protected:
    test::FakeLine& addPort(const std::string& path) { return ports.add(path); }

    // Order matters: commport counts from 1 in this list, so ttyUSB1 is 2 and ttyS0 is 3. The last
    // field is true only for the two ftdi_sio ports.
    std::vector<platform::SystemPort> systemPorts() const {
        return {{"ttyUSB0", "/dev/ttyUSB0", "ftdi_sio", "0403:6001", true},
                {"ttyUSB1", "/dev/ttyUSB1", "ftdi_sio", "0403:6001", true},
                {"ttyS0", "/dev/ttyS0", "serial8250", "", false}};
    }

    test::ParallelVirtualClock clock;
    test::FakePorts ports{clock};
    test::TempDir tmp;
    app::Settings settings{tmp.path()};
    PortSelection selection;
    std::unique_ptr<PortDetector> detector =
        std::make_unique<PortDetector>(clock, ports.factory(), selection.cache);
};

TEST_F(DetectionTest, TwoCandidatesOneAnswers) {
    test::FakeLine& silent = addPort("/dev/ttyUSB0");
    test::FakeLine& answering = addPort("/dev/ttyUSB1");
    test::ScriptedSign sign(answering, std::string(kSign));
    // The answer arrives 40 ms late on the virtual clock, and the other port never answers.
    sign.answerDelayMs = 40;

    const PortChoice choice = choosePortForAction(selection, settings, systemPorts(),
                                                  detector.get(), kSign, settingsWriter(settings));
    ASSERT_TRUE(choice.detection.has_value());
    EXPECT_EQ(choice.detection->outcome, Outcome::Answered);
    EXPECT_EQ(choice.path, "/dev/ttyUSB1");
    EXPECT_FALSE(choice.settingsProblem.has_value());
    // The answering port is stored both as list number 2 and as its path.
    EXPECT_EQ(settings.getInt("system", "commport"), 2);
    EXPECT_EQ(settings.getString("system", "portpath"), "/dev/ttyUSB1");
    const auto cached = selection.cache->entries();
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].path, "/dev/ttyUSB1");
    // The answering port was asked for the version of this sign.
    ASSERT_EQ(sign.frames().size(), 1u);
    EXPECT_EQ(sign.frames()[0].command, kVersionQuery);

    // A second action finds it in the cache and asks nobody.
    silent.clearWritten();
    answering.clearWritten();
    const DetectionResult again =
        detector->DetectSignPort(detectionCandidates(systemPorts(), ""), kSign);
    EXPECT_EQ(again.outcome, Outcome::CacheHit);
    EXPECT_EQ(again.chosen->path, "/dev/ttyUSB1");
    EXPECT_TRUE(silent.written().empty());
    EXPECT_TRUE(answering.written().empty());
}

TEST_F(DetectionTest, SingleCandidateIsTakenWithoutProbe) {
    test::FakeLine& only = addPort("/dev/ttyUSB0");
    const std::vector<DetectionCandidate> one = {{"ttyUSB0", "/dev/ttyUSB0"}};
    const DetectionResult r = detector->DetectSignPort(one, kSign);
    EXPECT_EQ(r.outcome, Outcome::SingleCandidate);
    EXPECT_EQ(r.chosen->path, "/dev/ttyUSB0");
    // A lone candidate is chosen and cached without ever being opened.
    EXPECT_EQ(only.opens(), 0);
    EXPECT_TRUE(selection.cache->contains(one[0]));
}

TEST_F(DetectionTest, NoAnswerOrAWrongLastByteLeavesThePortAsItWas) {
    struct Case {
        const char* name;
        bool lastByteWrong;
    } cases[] = {{"silent signs", false}, {"22 bytes ending in something else", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakePorts lines{clock};
        test::FakeLine& a = lines.add("/dev/ttyUSB0");
        test::FakeLine& b = lines.add("/dev/ttyUSB1");
        (void)a;
        test::ScriptedSign sign(b, std::string(kSign));
        // The override answers with a normal version frame whose last byte is replaced by 0. The
        // answer arrives but must be rejected just like silence.
        if (c.lastByteWrong)
            sign.overrides[kVersionQuery] = [](const ParsedCommandFrame&) {
                Bytes answer = buildEscapedFrame(
                    EscapedFrame{kFromSign, "12345-6789", kVersionQuery, {6, 3, 0, 0}});
                answer.back() = 0x00;
                return std::optional<Bytes>(answer);
            };
        else
            sign.silent = true;
        PortSelection sel;
        PortDetector det(clock, lines.factory(), sel.cache);
        (void)settings.setInt("system", "commport", 3);
        const PortChoice choice = choosePortForAction(sel, settings, systemPorts(), &det, kSign,
                                                      settingsWriter(settings));
        EXPECT_EQ(choice.detection->outcome, Outcome::NoAnswer);
        EXPECT_TRUE(sel.cache->empty());
        EXPECT_EQ(choice.path, "/dev/ttyS0"); // the previous port number stays in force
        EXPECT_EQ(settings.getInt("system", "commport"), 3);
        if (c.lastByteWrong) {
            // The sign received three version queries, and each answer was wrong.
            EXPECT_EQ(sign.frames().size(), 3u); // every attempt was lost
        }
    }
}

TEST_F(DetectionTest, ReadOnlySettingsStillSelectThePortForThisRun) {
    addPort("/dev/ttyUSB0");
    const std::vector<platform::SystemPort> list = {systemPorts()[0]};
    int writes = 0;
    // The writer refuses every write. The counter shows that choosePortForAction stops after the
    // first refusal, yet it still returns the port together with the error.
    const SettingWriter readOnly = [&](std::string_view, const std::string&) -> Result<void> {
        ++writes;
        return Error{ErrorKind::ReadOnly, "tiaoping.ini",
                     "tiaoping.ini is read-only; the value was not stored"};
    };
    const PortChoice choice =
        choosePortForAction(selection, settings, list, detector.get(), kSign, readOnly);
    EXPECT_EQ(choice.path, "/dev/ttyUSB0");
    ASSERT_TRUE(choice.settingsProblem.has_value());
    EXPECT_EQ(choice.settingsProblem->kind, ErrorKind::ReadOnly);
    EXPECT_NE(choice.settingsProblem->message.find("read-only"), std::string::npos);
    EXPECT_EQ(writes, 1); // stops at the first refused write
    EXPECT_EQ(settings.getString("system", "portpath"), "");
}

TEST_F(DetectionTest, AnOverrunningProbeIsAbandonedSafely) {
    DetectionSettings quick;
    // Short limits on the virtual clock, so the probe blocked in onPoll is given up instead of
    // holding detection back.
    quick.waitLimitMs = 30;
    quick.jobLimitMs = 20;
    PortSelection sel;
    test::FakePorts lines{clock};
    test::FakeLine& stuck = lines.add("/dev/stuck");
    test::FakeLine& silent = lines.add("/dev/silent");
    (void)silent;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Every poll on this line blocks until release is set, so the probe hangs inside the port
    // call.
    stuck.onPoll = [released] { released.wait(); };
    {
        PortDetector det(clock, lines.factory(), sel.cache, quick);
        const DetectionResult r =
            det.DetectSignPort({{"stuck", "/dev/stuck"}, {"silent", "/dev/silent"}}, kSign);
        EXPECT_EQ(r.outcome, Outcome::NoAnswer);
        // The probe is still inside the port call; a second detection runs meanwhile.
        const DetectionResult again =
            det.DetectSignPort({{"silent", "/dev/silent"}, {"none", "/dev/none"}}, kSign);
        EXPECT_EQ(again.outcome, Outcome::NoAnswer);
        // Must run before the detector leaves scope. Its destructor joins the abandoned probe,
        // which would otherwise wait forever on released.
        release.set_value();
    } // the detector stops and joins the abandoned probe here
    EXPECT_TRUE(sel.cache->empty());
}

TEST(DetectionCandidates, FtdiPortsThenListedDevicesAndPatterns) {
    test::TempDir tmp;
    tmp.write("pts/3", "");
    tmp.write("pts/10", "");
    tmp.write("other/x", "");
    const std::vector<platform::SystemPort> ports = {
        {"ttyUSB0", "/dev/ttyUSB0", "ch341", "1a86:7523", false},
        {"ttyUSB1", "/dev/ttyUSB1", "ftdi_sio", "0403:6001", true}};
    const std::string listed = (tmp / "pts" / "*").string() + " , /dev/ttyUSB1, " +
                               (tmp / "missing").string() + "," + (tmp / "other/x").string();
    const auto candidates = detectionCandidates(ports, listed);
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], (DetectionCandidate{"ttyUSB1", "/dev/ttyUSB1"}));
    EXPECT_EQ(candidates[1].path, (tmp / "pts" / "10").string());
    EXPECT_EQ(candidates[2].path, (tmp / "pts" / "3").string());
    EXPECT_EQ(candidates[3].path, (tmp / "other" / "x").string());
}

TEST(PortSelectionRules, PortpathThenCommportThenNothing) {
    test::TempDir tmp;
    app::Settings settings(tmp.path());
    const std::vector<platform::SystemPort> ports = {
        {"ttyUSB0", "/dev/ttyUSB0", "ftdi_sio", "", true},
        {"ttyACM0", "/dev/ttyACM0", "cdc_acm", "", false}};
    struct Case {
        std::string portpath;
        int commport;
        std::string expected;
    } cases[] = {
        {"", 1, "/dev/ttyUSB0"},
        {"", 2, "/dev/ttyACM0"},
        {"", 3, ""}, // past the end of the list
        {"", 0, ""},
        {tmp.write("dev/ttyX", "").string(), 1, (tmp / "dev/ttyX").string()}, // exists: wins
        {(tmp / "dev/gone").string(), 2, "/dev/ttyACM0"}, // missing: commport decides
    };
    for (const Case& c : cases) {
        (void)settings.set("system", "portpath", c.portpath);
        (void)settings.setInt("system", "commport", c.commport);
        // commport is a 1-based index into the port list: 1 and 2 pick the two ports, while 0 and
        // 3 give an empty path. A portpath that exists wins over commport, and one that does not
        // exist falls back to it.
        EXPECT_EQ(portPathFromSettings(settings, ports), c.expected)
            << c.portpath << " " << c.commport;
    }
    PortSelection selection;
    selection.detectedPath = "/dev/ttyUSB9";
    // detectedPath is used until manualPort is set, which falls back to commport 2 from the
    // settings. fixedPath then overrides both, and detection is no longer wanted.
    EXPECT_EQ(currentPortPath(selection, settings, ports), "/dev/ttyUSB9");
    selection.manualPort = true; // ManualPort ignores what detection found
    EXPECT_EQ(currentPortPath(selection, settings, ports), "/dev/ttyACM0");
    selection.fixedPath = "/dev/pts/4";
    EXPECT_EQ(currentPortPath(selection, settings, ports), "/dev/pts/4");
    EXPECT_FALSE(selection.detectionWanted());
}

} // namespace
} // namespace halvane::link
