// The send job against scripted signs on a fake line: order of the steps, program kinds and
// one sign failing while the others are served. (Its questions are asked before the job, on
// the caller's thread: tests/core/services.)

#include "core/link/SendJob.h"

#include "core/link/CommandSet.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedSign.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include <array>

namespace halvane::link {
namespace {

constexpr const char* kFirst = "LD010-0001";
constexpr const char* kSecond = "LD010-0002";

// Signs behind one radio link, the application's transport and a send job on top.
struct Rig {
    explicit Rig(std::vector<std::string> addresses) {
        for (const auto& a : addresses) {
            signs.push_back(std::make_unique<test::ScriptedSign>(line, a));
            listeners.push_back(line.onByteWritten);
        }
        line.onByteWritten = [this](std::uint8_t b) {
            for (auto& listen : listeners)
                listen(b);
        };
        transport.setPortPath("/dev/fake0");
    }

    std::vector<std::uint8_t> commandsReceivedBy(std::size_t sign) const {
        std::vector<std::uint8_t> commands;
        for (const auto& frame : signs[sign]->frames())
            commands.push_back(frame.command);
        return commands;
    }

    // The commands on the line addressed to one sign (every sign hears every frame).
    std::vector<std::uint8_t> commandsAddressedTo(std::size_t sign) const {
        std::vector<std::uint8_t> commands;
        for (const auto& frame : signs[0]->frames())
            if (frame.address == signs[sign]->address)
                commands.push_back(frame.command);
        return commands;
    }

    SendJob job(SendJobHooks hooks = {}) { return SendJob{senders, std::move(hooks)}; }

    // The random switch bodies the first sign received, in order.
    std::vector<link::Bytes> randomSwitches() const {
        std::vector<link::Bytes> bodies;
        for (const auto& frame : signs[0]->frames())
            if (frame.command == kRandomSwitch)
                bodies.push_back(frame.body);
        return bodies;
    }

    app::VirtualClock clock{};
    test::FakePorts ports{clock};
    test::FakeLine& line = ports.add("/dev/fake0");
    std::vector<std::unique_ptr<test::ScriptedSign>> signs;
    std::vector<std::function<void(std::uint8_t)>> listeners;
    test::RecordingObserver observer;
    SignTransport transport{clock, ports.factory(), observer};
    CommandSenders senders{transport};
};

SendJobInput input(app::SendJobKind kind, bool special = false) {
    SendJobInput in;
    in.kind = kind;
    in.specialProgram = special;
    in.database.addTarget(kFirst);
    in.database.Brightness = {special ? kSpecialBrightness : kNormalBrightness, '2'};
    in.database.Timeness = "0900120014001800";
    in.database.TimeStop = "2400";
    in.database.TimeStart = "2400";
    in.catalogueNumbers = {1, 2, 3, 4, 5, 6, 7, 8};
    in.language = "FRANCAIS";
    in.randomLists = {std::vector<std::uint8_t>{1}, {2}, {3, 4}};
    for (int i = 0; i < 2; ++i) {
        UploadRow row;
        row.index = i;
        row.nameint = i + 1;
        in.rows.push_back(row);
    }
    in.workingRows = 2;
    in.randomPlay = true;
    planUploads(in);
    return in;
}

TEST(SendJob, FullJobOfTheNormalProgramInOrder) {
    Rig rig({kFirst});
    SendJob job = rig.job();
    const SendJobReport report = job.SendRecord(input(app::SendJobKind::Full));
    EXPECT_TRUE(report.allOk());
    EXPECT_EQ(rig.commandsReceivedBy(0),
              (std::vector<std::uint8_t>{kSetMaster, kSetClock, kNormalBrightness, kNormalSchedule,
                                         kSwitchOffTime, kSwitchOnTime, kRandomList, kRandomSwitch,
                                         1, 2}));
    const auto written = rig.line.written();
    EXPECT_EQ(std::string(written.end() - 12, written.end()), "Startdisplay");
}

// The random switch carries the answer given before the job.
TEST(SendJob, RandomSwitchSendsTheAnswerGivenBeforeTheJob) {
    Rig rig({kFirst});
    SendJob job = rig.job();
    SendJobInput refused = input(app::SendJobKind::Full);
    refused.randomPlay = false;
    EXPECT_TRUE(job.SendRecord(refused).allOk());
    EXPECT_TRUE(job.SendRecord(input(app::SendJobKind::Full)).allOk());
    EXPECT_EQ(rig.randomSwitches(), (std::vector<link::Bytes>{{0, 0}, {1, 1}}));
}

TEST(SendJob, SpecialProgramSkipsWeekOnlySteps) {
    Rig rig({kFirst});
    SendJob job = rig.job();
    const SendJobReport report = job.SendRecord(input(app::SendJobKind::Full, true));
    EXPECT_TRUE(report.allOk());
    EXPECT_EQ(rig.commandsReceivedBy(0),
              (std::vector<std::uint8_t>{kSetMaster, kSetClock, kSpecialBrightness,
                                         kSpecialSchedule, 100, 101}));
}

TEST(SendJob, SingleStepKindsTalkToEverySign) {
    Rig rig({kFirst, kSecond});
    int recorded = 0;
    SendJob job = rig.job(
        SendJobHooks{[&]() -> Result<void> {
                         ++recorded;
                         return Error{ErrorKind::ReadOnly, "history.db", "history.db is read-only"};
                     },
                     nullptr});
    struct Case {
        app::SendJobKind kind;
        std::vector<std::uint8_t> commands;
    };
    const Case cases[] = {
        {app::SendJobKind::Clock, {kSetClock}},
        {app::SendJobKind::Brightness, {kNormalBrightness}},
        {app::SendJobKind::Schedule, {kNormalSchedule, kSwitchOffTime, kSwitchOnTime}},
    };
    std::array<std::size_t, 2> before{};
    for (const Case& c : cases) {
        SendJobInput in = input(c.kind);
        in.database.addTarget(kSecond);
        const SendJobReport report = job.SendRecord(in);
        // A history that cannot be written is reported, and the send still happens.
        ASSERT_TRUE(report.historyError);
        EXPECT_EQ(report.historyError->message, "history.db is read-only");
        EXPECT_TRUE(report.allOk());
        // Each sign gets its own frames, addressed to it, not a copy sent to the first sign.
        for (std::size_t sign = 0; sign < 2; ++sign) {
            const auto commands = rig.commandsAddressedTo(sign);
            EXPECT_EQ(std::vector<std::uint8_t>(commands.begin() + static_cast<long>(before[sign]),
                                                commands.end()),
                      c.commands)
                << rig.signs[sign]->address;
            before[sign] = commands.size();
        }
    }
    EXPECT_EQ(recorded, 3);
}

// A sign that says nothing to two steps in a row is given up: its other steps are reported as
// not sent without being tried, and the next sign is served all the same.
TEST(SendJob, SilentSignIsGivenUpAndDoesNotStopTheNextOne) {
    Rig rig({kFirst, kSecond});
    rig.signs[0]->silent = true;
    SendJob job = rig.job();
    SendJobInput in = input(app::SendJobKind::Full);
    in.database.addTarget(kSecond);
    planUploads(in);
    const SendJobReport report = job.SendRecord(in);
    EXPECT_FALSE(report.allOk());
    std::vector<std::string> firstOutcomes;
    int okSecond = 0;
    for (const SendStepResult& step : report.steps) {
        if (step.sign == kFirst)
            firstOutcomes.push_back(step.step + " " + step.outcome);
        okSecond += step.sign == kSecond && step.ok();
    }
    EXPECT_EQ(firstOutcomes, (std::vector<std::string>{"master AnswerError", "clock AnswerError",
                                                       "brightness NotSent", "schedule NotSent",
                                                       "switch-off NotSent", "switch-on NotSent",
                                                       "random-list NotSent",
                                                       "random-switch NotSent", "upload NotSent"}));
    std::vector<std::uint8_t> toFirst;
    for (const auto& frame : rig.signs[0]->frames())
        if (frame.address == kFirst)
            toFirst.push_back(frame.command);
    EXPECT_EQ(toFirst, (std::vector<std::uint8_t>{kSetMaster, kSetClock}));
    EXPECT_EQ(okSecond, 9);
    EXPECT_EQ(rig.commandsReceivedBy(1).back(), 2);
}

TEST(SendJob, AJobToOneDeadSignEndsWithinTwentySeconds) {
    Rig rig({kFirst});
    rig.signs[0]->silent = true;
    SendJob job = rig.job();
    SendJobInput in = input(app::SendJobKind::Full);
    planUploads(in);
    const std::int64_t start = rig.clock.steadyMs();
    const SendJobReport report = job.SendRecord(in);
    EXPECT_LT(rig.clock.steadyMs() - start, 20000);
    EXPECT_EQ(report.steps.back().step, "startdisplay");
}

// A sign that answers wrongly is there: only silence counts towards giving a sign up.
TEST(SendJob, WrongAnswersDoNotGiveTheSignUp) {
    Rig rig({kFirst});
    for (std::uint8_t command : {kSetMaster, kSetClock, kNormalBrightness})
        rig.signs[0]->overrides[command] = [](const ParsedCommandFrame&) { return Bytes{0x13}; };
    SendJob job = rig.job();
    SendJobInput in = input(app::SendJobKind::Full);
    planUploads(in);
    const SendJobReport report = job.SendRecord(in);
    for (const SendStepResult& step : report.steps)
        EXPECT_NE(step.outcome, "NotSent") << step.step;
    EXPECT_EQ(rig.commandsReceivedBy(0).back(), 2); // the upload went out
}

// The one-byte acknowledgement does not say which frame it answers: an answer that comes after
// its wait ran out must not pass for the next frame's, whichever sign that frame is for.
TEST(SendJob, ALateAnswerIsNotTakenForTheNextFramesAcknowledgement) {
    Rig rig({kFirst, kSecond});
    rig.signs[0]->answerDelayMs = 9000; // beyond the 5 s limit
    rig.signs[1]->silent = true;
    EXPECT_FALSE(rig.senders.setMaster(kFirst, kNoMasterAddress));
    EXPECT_FALSE(rig.senders.setMaster(kSecond, kNoMasterAddress));
    // Once the line has been quiet long enough, an answer in time is taken again.
    rig.signs[1]->silent = false;
    EXPECT_TRUE(rig.senders.setMaster(kSecond, kNoMasterAddress));
}

// Whichever step meets it, a port that does not open or a line that hangs up is the port error:
// the port error window is shown, never the sign's AnswerError, and the report says PortError.
TEST(SendJob, APortFailureIsThePortErrorAtEveryStep) {
    struct Case {
        const char* name;
        std::function<void(test::FakeLine&)> fail;
    };
    const Case cases[] = {
        {"port does not open",
         [](test::FakeLine& line) {
             line.failOpen(Error{ErrorKind::NotFound, "", "No such device."});
         }},
        {"line hung up", [](test::FakeLine& line) { line.hangUp(); }},
    };
    for (const Case& c : cases) {
        Rig rig({kFirst});
        c.fail(rig.line);
        SendJob job = rig.job();
        const SendJobReport report = job.SendRecord(input(app::SendJobKind::Full));
        std::vector<std::string> steps;
        for (const SendStepResult& step : report.steps) {
            steps.push_back(step.step);
            EXPECT_EQ(step.outcome, "PortError") << c.name << ": " << step.step;
        }
        EXPECT_EQ(steps, (std::vector<std::string>{"master", "clock", "brightness", "schedule",
                                                   "switch-off", "switch-on", "random-list",
                                                   "random-switch", "upload", "startdisplay"}))
            << c.name;
        EXPECT_EQ(rig.observer.portErrors.size(), steps.size()) << c.name;
        for (const auto& [key, colour] : rig.observer.statuses)
            EXPECT_NE(key, StatusKey::AnswerError) << c.name;
    }
}

// The receive buffer is purged when the program upload opens the port and, for the normal
// program only, once more before the first frame of every row.
TEST(SendJob, ProgramUploadPurgesBeforeEachRowOfTheNormalProgramOnly) {
    struct Case {
        bool special;
        std::size_t purges; // during the program upload
    };
    for (const Case c : {Case{false, 1 + 2}, Case{true, 1}}) {
        Rig rig({kFirst});
        SendJob job = rig.job();
        const SendJobInput in = input(app::SendJobKind::Full, c.special);
        ASSERT_EQ(in.rows.size(), 2u);
        ASSERT_TRUE(job.SendRecord(in).allOk()) << "special " << c.special;
        // The program upload is the last exchange before "Startdisplay"; its preamble opens it.
        const Bytes written = rig.line.written();
        ASSERT_GT(written.size(), 12u);
        const std::size_t startdisplay = written.size() - 12;
        std::size_t preamble = startdisplay;
        for (std::size_t i = 0; i + 3 <= startdisplay; ++i)
            if (written[i] == 0x55 && written[i + 1] == 0xFF && written[i + 2] == 0x55)
                preamble = i;
        ASSERT_LT(preamble, startdisplay);
        std::vector<std::size_t> marks;
        for (std::size_t m : rig.line.purgedAfterWrites())
            if (m >= preamble && m < startdisplay)
                marks.push_back(m);
        ASSERT_EQ(marks.size(), c.purges) << "special " << c.special;
        EXPECT_EQ(marks.front(), preamble); // the purge of the opening
        for (std::size_t k = 1; k < marks.size(); ++k) {
            // A row's purge comes right before its first frame (FF 00 and the address).
            ASSERT_LT(marks[k] + 2, written.size());
            EXPECT_EQ(toHex(Bytes(written.begin() + static_cast<long>(marks[k]),
                                  written.begin() + static_cast<long>(marks[k]) + 2)),
                      "FF 00")
                << "purge " << k;
        }
    }
}

// On the system clock: a stop requested 50 ms into the pause before the first exchange ends
// every kind of job at once, before a byte is written (a virtual clock would let every pause
// end at once and hide a pause that ignores the stop).
TEST(SendJobStop, AStopDuringThePauseBeforeAnExchangeEndsTheJobAtOnce) {
    using Steady = std::chrono::steady_clock;
    for (const app::SendJobKind kind : {app::SendJobKind::Clock, app::SendJobKind::Brightness,
                                        app::SendJobKind::Schedule, app::SendJobKind::Full}) {
        app::SystemClock clock;
        test::FakePorts ports{clock};
        test::FakeLine& line = ports.add("/dev/fake0");
        test::ScriptedSign sign{line, kFirst};
        test::RecordingObserver observer;
        SignTransport transport{clock, ports.factory(), observer};
        transport.setPortPath("/dev/fake0");
        CommandSenders senders{transport};
        std::stop_source stop;
        transport.setStopToken(stop.get_token());
        SendJob job{senders, {}, stop.get_token()};
        const SendJobInput in = input(kind);

        SendJobReport report;
        Steady::time_point ended;
        std::thread worker([&] {
            report = job.SendRecord(in);
            ended = Steady::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const Steady::time_point requested = Steady::now();
        stop.request_stop();
        worker.join();

        const auto kindName = static_cast<int>(kind);
        EXPECT_TRUE(report.stopped) << kindName;
        EXPECT_TRUE(line.written().empty()) << kindName << ": the stop came after the pause";
        EXPECT_LT(ended - requested, std::chrono::milliseconds(100)) << kindName;
    }
}

TEST(SendJobText, RandomListAndQuestion) {
    EXPECT_EQ(parseRandomList("3, 7,12,,x,300"), (std::vector<std::uint8_t>{3, 7, 12}));
    EXPECT_TRUE(parseRandomList("").empty());
    EXPECT_EQ(parseRandomList("001,021,010"), (std::vector<std::uint8_t>{1, 21, 10}))
        << "zero-padded numbers are decimal";
    i18n::MessageTexts texts;
    texts.setText("RandomEnable_Tip", "T");
    texts.setText("RandomEnable_C1", "a");
    texts.setText("RandomEnable_C2", "b");
    texts.setText("RandomEnable_C3", "c");
    texts.setText("RandomEnable_C4", "d");
    const auto [caption, text] = randomPlayQuestion(texts);
    EXPECT_EQ(caption, "T");
    EXPECT_EQ(text, "a\n\nb\nc\n\nd");
}

} // namespace
} // namespace halvane::link
