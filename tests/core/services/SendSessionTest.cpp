// One send across its windows: the dialogs' answers decide whether it goes on, a replayed
// entry's signs are offered until withdrawn, and the job it hands over packs the plan on the
// worker and sends it.

#include "ServicesRig.h"

#include "core/services/HistoryService.h"
#include "core/services/SendSession.h"

#include <gtest/gtest.h>

namespace halvane::services {
namespace {

using test::EventLog;
using test::ServicesRig;

constexpr const char* kFirst = "LD010-0001";
constexpr const char* kSecond = "LD010-0002";

// Questions answered as a user pressing OK and Yes would, the dialogs handing their answers
// to the session as the windows do.
struct WindowsAnswering : SendQuestions {
    explicit WindowsAnswering(SendSession& session) : session(session) {}
    bool brightness() override { return session.answerBrightness(brightnessAnswer); }
    bool schedule(bool special) override {
        return special ? session.answerSpecialPeriods({true, "", "periods"})
                       : session.answerWeekSchedule({true, {}, "week"});
    }
    SendSession& session;
    BrightnessAnswer brightnessAnswer{true, {0xDC, '3'}, 3, 2};
};

TEST(SendSession, ADialogClosedWithoutValidationCancelsAndNothingIsSentOrRecorded) {
    ServicesRig rig({kFirst});
    rig.composeProgram();
    SendSession session(*rig.context);
    session.begin(app::SendJobKind::Full, false);
    session.takeOnlySign();
    WindowsAnswering windows(session);
    windows.brightnessAnswer.validated = false;
    const SendPlan& plan = session.prepare(windows);
    EXPECT_TRUE(plan.cancelled);
    EXPECT_EQ(session.state(), SendSession::State::Cancelled);
    EXPECT_FALSE(session.weekSchedule()) << "the dialogs after it are not asked";
    // What the closed dialog left stays with the entry being prepared.
    EXPECT_EQ(session.historyEntry().Bright, 3);
    EXPECT_EQ(session.historyEntry().BrightAuto, 2);
    EXPECT_TRUE(rig.line.written().empty());
    EXPECT_TRUE(listEntries(*rig.context).value().empty());
}

TEST(SendSession, AReplayedEntrysSignsAreOfferedToEverySendUntilWithdrawn) {
    ServicesRig rig({kFirst});
    SendSession session(*rig.context);
    EXPECT_FALSE(session.deviceSelectionNeeded()) << "one known sign: no choice to make";
    session.offerSigns({kFirst, kSecond});
    for (const auto kind : {app::SendJobKind::Clock, app::SendJobKind::Brightness}) {
        session.begin(kind, false);
        EXPECT_TRUE(session.deviceSelectionNeeded());
        EXPECT_EQ(session.offeredSigns(), (std::vector<std::string>{kFirst, kSecond}));
        session.cancel();
    }
    session.withdrawOffer();
    session.begin(app::SendJobKind::Clock, false);
    EXPECT_FALSE(session.deviceSelectionNeeded());
    session.takeOnlySign();
    ASSERT_EQ(rig.context->sendDatabase.targets.size(), 1u);
    EXPECT_EQ(rig.context->sendDatabase.targets[0].Number, kFirst);
    session.offerSigns({});
    EXPECT_FALSE(session.offeredSigns()) << "an entry without signs offers none";
}

TEST(SendSession, ThePlannedSendIsPackedOnTheWorkerAndSent) {
    ServicesRig rig({kFirst});
    rig.composeProgram();
    SendSession session(*rig.context);
    session.begin(app::SendJobKind::Full, false);
    session.takeOnlySign();
    WindowsAnswering windows(session);
    const SendPlan& plan = session.prepare(windows);
    ASSERT_EQ(session.state(), SendSession::State::Planned)
        << (plan.problem ? plan.problem->message : "");
    EXPECT_FALSE(plan.packed);
    EXPECT_TRUE(plan.input.uploads.empty()) << "no frame is packed on the caller's thread";
    EXPECT_EQ(session.historyEntry().SnOfLed.Sn, std::vector<std::string>{kFirst});
    EXPECT_EQ(session.historyEntry().NormalPeriod.time1, "week");

    EventLog log;
    LinkWorker worker;
    ASSERT_TRUE(worker.start(session.job(rig.setup()), log));
    EXPECT_EQ(session.state(), SendSession::State::Idle);
    const JobOutcome outcome = worker.wait();
    EXPECT_TRUE(outcome.allOk());
    EXPECT_FALSE(rig.signs[0]->frames().empty());
    const auto entries = listEntries(*rig.context).value();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].entry.type(), program::HistoryEntryType::NormalProgram);
    EXPECT_EQ(entries[0].overall(), "succeeded");
}

} // namespace
} // namespace halvane::services
