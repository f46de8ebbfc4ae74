// The link worker running send plans and single commands against scripted signs: a plan is a
// snapshot, a stop ends a job at once wherever it waits, one job at a time, and the events a
// window follows come in order.

#include "ServicesRig.h"

#include "core/link/CommandSet.h"
#include "core/services/HistoryService.h"
#include "core/services/SendPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace halvane::services {
namespace {

using test::EventLog;
using test::ServicesRig;

constexpr const char* kFirst = "LD010-0001";
constexpr const char* kSecond = "LD010-0002";

SendRequest fullSend(std::vector<std::string> signs) {
    SendRequest request;
    request.kind = app::SendJobKind::Full;
    request.signs = std::move(signs);
    return request;
}

JobOutcome runOnWorker(LinkJob job, LinkJobObserver& observer) {
    LinkWorker worker;
    EXPECT_TRUE(worker.start(std::move(job), observer));
    return worker.wait();
}

// Whether `bytes` holds `part` at or after `from`; moves `from` past it.
bool containsFrom(const link::Bytes& bytes, const link::Bytes& part, std::size_t& from) {
    const auto at =
        std::search(bytes.begin() + static_cast<long>(from), bytes.end(), part.begin(), part.end());
    if (at == bytes.end())
        return false;
    from = static_cast<std::size_t>(at - bytes.begin()) + part.size();
    return true;
}

std::string overallOfNewestEntry(AppContext& context) {
    const auto list = listEntries(context);
    EXPECT_TRUE(list.ok()) << list.error().message;
    return !list.ok() || list->empty() ? "none" : list->front().overall();
}

// Once made, a plan needs nothing of the program folder or the context: the user may edit the
// program, delete its bitmaps and change the settings while it runs, and the signs still get
// what was planned.
TEST(LinkWorker, APlanSendsWhatWasPlannedAfterTheContextAndBitmapsChanged) {
    ServicesRig rig({kFirst});
    rig.composeProgram();
    const SendPlan plan = prepareSend(*rig.context, fullSend({kFirst}));
    ASSERT_FALSE(plan.problem) << plan.problem->message;
    SendPlan packed = plan; // what the job will pack
    packPlan(packed, rig.folder.path());
    const auto planned = packed.input.uploads.at(kFirst).frames;
    ASSERT_FALSE(planned.empty());
    ASSERT_TRUE(std::any_of(planned.begin(), planned.end(), [](const link::ItemFrame& f) {
        return std::find(f.bytes.begin(), f.bytes.end(), link::kWireBitmap) != f.bytes.end();
    })) << "the text row's bitmap is packed into the plan";
    // The text row leaves with its exit mode equal to its entry mode.
    EXPECT_EQ(plan.input.rows[0].outmodeint, 3);

    // The user goes on: another program, no bitmaps, other settings, other date windows.
    std::filesystem::remove(rig.folder / "row1_LD0.bmp");
    rig.context->normalProgram.clearItems();
    rig.context->normalProgram.rows = {};
    rig.context->theDateAndTime = program::TheDateAndTime{};
    (void)rig.context->settings.set("bright", "bright", "1");
    (void)rig.context->settings.set("AnimationList", "RandomList", "9");

    EventLog log;
    const JobOutcome outcome = runOnWorker(sendJob(plan, rig.setup()), log);
    EXPECT_TRUE(outcome.allOk());
    const link::Bytes written = rig.line.written();
    std::size_t from = 0;
    for (const link::ItemFrame& frame : planned)
        EXPECT_TRUE(containsFrom(written, frame.bytes, from)) << "frame of row " << frame.row;
    EXPECT_EQ(overallOfNewestEntry(*rig.context), "succeeded");
}

struct StopCase {
    const char* name;
    // Arms the rig so that `stop` is called at the moment the case is about; returns nothing.
    std::function<void(ServicesRig&, EventLog&, std::function<void()> stop)> arm;
    // What the sign must have received before the stop (command bytes), at least.
    std::uint8_t lastCommandBefore;
};

// A stop request ends the job at once wherever it is waiting: the port is closed, the
// history entry says "stopped", the outcome says so, and nothing more reaches the sign.
TEST(LinkWorker, AStopEndsTheJobAtOnceWhereverItWaits) {
    const StopCase cases[] = {
        {"during the 2000 ms pause before the first setting",
         [](ServicesRig& rig, EventLog&, std::function<void()> stop) {
             rig.clock.onSleep = [&rig, stop](std::int64_t now) {
                 if (now >= 1000 && rig.line.written().empty())
                     stop();
             };
         },
         0},
        {"during the acknowledgement wait of the clock",
         [](ServicesRig& rig, EventLog&, std::function<void()> stop) {
             rig.signs[0]->overrides[link::kSetClock] = [](const link::ParsedCommandFrame&) {
                 return std::optional<link::Bytes>{}; // no answer: the wait runs on
             };
             rig.line.onPoll = [&rig, stop] {
                 const auto frames = rig.signs[0]->frames();
                 if (!frames.empty() && frames.back().command == link::kSetClock)
                     stop();
             };
         },
         link::kSetClock},
        {"between two frames of the program upload",
         [](ServicesRig& rig, EventLog& log, std::function<void()> stop) {
             log.onStepProgress = [&rig, stop](int percent) {
                 const auto frames = rig.signs[0]->frames();
                 if (percent > 0 && percent < 100 && !frames.empty() && frames.back().command == 1)
                     stop();
             };
         },
         1},
    };
    for (const StopCase& c : cases) {
        ServicesRig rig({kFirst});
        rig.composeProgram();
        SendPlan plan = prepareSend(*rig.context, fullSend({kFirst}));
        ASSERT_FALSE(plan.problem) << c.name;
        EventLog log;
        LinkWorker worker;
        std::int64_t stoppedAt = -1;
        std::int64_t endedAt = -1;
        bool openAtEnd = true;
        std::size_t writtenAtStop = 0;
        c.arm(rig, log, [&] {
            if (stoppedAt >= 0)
                return;
            stoppedAt = rig.clock.steadyMs();
            writtenAtStop = rig.line.written().size();
            worker.requestStop();
        });
        log.onFinished = [&] {
            endedAt = rig.clock.steadyMs();
            openAtEnd = rig.line.isOpen();
        };
        ASSERT_TRUE(worker.start(sendJob(plan, rig.setup()), log)) << c.name;
        const JobOutcome outcome = worker.wait();
        ASSERT_GE(stoppedAt, 0) << c.name << ": the moment never came";
        EXPECT_TRUE(outcome.stopped) << c.name;
        EXPECT_LT(endedAt - stoppedAt, 100) << c.name << ": virtual ms from the stop to the end";
        EXPECT_FALSE(openAtEnd) << c.name << ": the port is closed";
        ASSERT_EQ(outcome.signs.size(), 1u) << c.name;
        EXPECT_EQ(outcome.signs[0].state, SignOutcome::State::Stopped) << c.name;
        EXPECT_EQ(overallOfNewestEntry(*rig.context), "stopped") << c.name;
        // Nothing but the rest of a byte already under way leaves after the stop.
        EXPECT_LE(rig.line.written().size(), writtenAtStop + 1) << c.name;
        if (c.lastCommandBefore) {
            const auto frames = rig.signs[0]->frames();
            ASSERT_FALSE(frames.empty()) << c.name;
            EXPECT_EQ(frames.back().command, c.lastCommandBefore) << c.name;
        }
        EXPECT_EQ(log.events.back(), "finished stopped") << c.name;
    }
}

TEST(LinkWorker, ASecondJobIsRefusedWhileOneRuns) {
    ServicesRig rig({kFirst});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    LinkWorker worker;
    EventLog log;
    ASSERT_TRUE(worker.start(commandJob(rig.setup(), kFirst, "set-clock",
                                        [&](link::CommandSenders& s) {
                                            started.set_value();
                                            released.wait();
                                            return s.setClock(kFirst);
                                        }),
                             log));
    started.get_future().wait();
    EXPECT_TRUE(worker.busy());
    EventLog other;
    const auto refused = worker.start(versionJob(rig.setup(), kFirst), other);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Busy);
    EXPECT_NE(refused.error().message.find("another link job is still running"), std::string::npos)
        << refused.error().message;
    EXPECT_TRUE(other.events.empty()) << "a refused job reports nothing";
    release.set_value();
    const JobOutcome first = worker.wait();
    EXPECT_TRUE(first.allOk());
    EXPECT_FALSE(worker.busy());
    // Once it ended, the next job runs.
    ASSERT_TRUE(worker.start(versionJob(rig.setup(), kFirst), other));
    const JobOutcome version = worker.wait();
    ASSERT_TRUE(version.version);
    EXPECT_TRUE(version.version->ok());
}

// A window starts its next job as soon as it is told that one ended, possibly before the
// worker's thread has tidied up after it: the worker takes the new job, and wait() returns only
// once that one has ended too.
TEST(LinkWorker, TheNextJobCanStartAsSoonAsTheEndIsTold) {
    ServicesRig rig({kFirst});
    LinkWorker worker;
    EventLog first;
    EventLog second;
    Result<void> next = Error{ErrorKind::Io, "", "not started"};
    first.onFinished = [&] { next = worker.start(versionJob(rig.setup(), kFirst), second); };
    ASSERT_TRUE(worker.start(versionJob(rig.setup(), kFirst), first));
    const JobOutcome last = worker.wait();
    ASSERT_TRUE(next) << next.error().message;
    ASSERT_FALSE(second.events.empty());
    EXPECT_EQ(second.events.back(), "finished");
    ASSERT_TRUE(last.version);
    EXPECT_TRUE(last.version->ok());
    EXPECT_FALSE(worker.busy());
}

// A window follows a job by its events: job, then each sign's steps in order, each step
// started before it ends; the progress runs over the whole job without going back, and ends
// at 100 when the job does.
TEST(LinkWorker, EventsComeInOrderWithProgressOverTheWholeJob) {
    ServicesRig rig({kFirst, kSecond});
    rig.composeProgram();
    const SendPlan plan = prepareSend(*rig.context, fullSend({kFirst, kSecond}));
    ASSERT_FALSE(plan.problem);
    EventLog log;
    const JobOutcome outcome = runOnWorker(sendJob(plan, rig.setup()), log);
    ASSERT_TRUE(outcome.allOk());

    const auto& e = log.events;
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e.front(), "job send");
    EXPECT_EQ(e.back(), "finished");
    const auto at = [&](const std::string& line) {
        return std::find(e.begin(), e.end(), line) - e.begin();
    };
    EXPECT_LT(at("end LD010-0002 master SendingOk"), at("sign 0/2 LD010-0001"));
    EXPECT_LT(at("sign 0/2 LD010-0001"), at("end LD010-0001 upload SendingOk"));
    EXPECT_LT(at("end LD010-0001 upload SendingOk"), at("sign 1/2 LD010-0002"));
    EXPECT_LT(at("sign 1/2 LD010-0002"), at("end LD010-0002 upload SendingOk"));
    EXPECT_LT(at("end LD010-0002 upload SendingOk"), at("end * startdisplay SendingOk"));
    // Every step that ends was started right before.
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i].rfind("end ", 0) != 0)
            continue;
        const std::string what = e[i].substr(4, e[i].rfind(' ') - 4);
        ASSERT_GT(i, 0u);
        EXPECT_EQ(e[i - 1], "start " + what) << i;
    }
    // Progress: rising, over both signs, to 100 at the end.
    ASSERT_FALSE(log.jobPercents.empty());
    EXPECT_TRUE(std::is_sorted(log.jobPercents.begin(), log.jobPercents.end()));
    EXPECT_EQ(std::adjacent_find(log.jobPercents.begin(), log.jobPercents.end()),
              log.jobPercents.end());
    EXPECT_EQ(log.jobPercents.back(), 100);
    const auto secondSign = static_cast<std::size_t>(at("sign 1/2 LD010-0002"));
    int atSecondSign = 0;
    for (std::size_t i = 0; i < log.jobPercents.size(); ++i)
        if (log.progressAt[i] <= secondSign)
            atSecondSign = log.jobPercents[i];
    EXPECT_GT(atSecondSign, 20) << "the first sign's steps moved the bar";
    EXPECT_LT(atSecondSign, 90) << "the second sign's steps are still ahead";
}

// A failed sign is recorded with the step and message it failed at; the others succeed.
TEST(LinkWorker, TheHistoryKeepsEachSignsOutcome) {
    ServicesRig rig({kFirst, kSecond});
    rig.composeProgram();
    rig.signs[1]->overrides[link::kSetClock] = [](const link::ParsedCommandFrame&) {
        return std::optional<link::Bytes>{};
    };
    SendRequest request = fullSend({kFirst, kSecond});
    request.kind = app::SendJobKind::Clock;
    const SendPlan plan = prepareSend(*rig.context, request);
    EventLog log;
    const JobOutcome outcome = runOnWorker(sendJob(plan, rig.setup()), log);
    EXPECT_FALSE(outcome.allOk());
    ASSERT_TRUE(outcome.historyId);
    const HistoryEntryDetails details = showEntry(*rig.context, *outcome.historyId);
    ASSERT_TRUE(details.ok()) << details.error->message;
    ASSERT_EQ(details.summary.outcomes.size(), 2u);
    EXPECT_EQ(describe(details.summary.outcomes[0]), "LD010-0001 succeeded");
    EXPECT_EQ(describe(details.summary.outcomes[1]), "LD010-0002 failed at clock: AnswerError");
    EXPECT_EQ(details.summary.overall(), "failed");
}

} // namespace
} // namespace halvane::services
