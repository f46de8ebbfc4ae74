// The upgrade window's steps as link worker jobs, against a scripted sign on a fake line and a
// virtual clock: the load reports each sign's turn, its parts and its progress block by block,
// the bytes on the line and the package to hand over; a stop ends it between two blocks; a
// hostile package is refused with its member named.

#include "ServicesRig.h"

#include "core/link/EscapedFrame.h"
#include "core/services/UpgradeSession.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace halvane::services {
namespace {

using test::ServicesRig;

constexpr const char* kSign = "LD010-0001";

// What a step reports, kept in order.
class StepLog final : public LinkJobObserver {
  public:
    void signStarted(int index, int count, const std::string& sign) override {
        add("sign " + std::to_string(index) + "/" + std::to_string(count) + " " + sign);
    }
    void stepStarted(const std::string& sign, const std::string& step) override {
        add("start " + sign + " " + step);
    }
    void progress(int percent) override {
        std::lock_guard lock(mutex_);
        signPercents.push_back(percent);
    }
    void jobProgress(int percent) override {
        std::lock_guard lock(mutex_);
        jobPercents.push_back(percent);
    }
    void bytesExchanged(link::ByteDirection direction, link::ByteView bytes) override {
        std::lock_guard lock(mutex_);
        link::Bytes& to = direction == link::ByteDirection::Sent ? sent : received;
        to.insert(to.end(), bytes.begin(), bytes.end());
        if (direction == link::ByteDirection::Received)
            ++answers;
    }

    std::vector<std::string> events;
    std::vector<int> signPercents;
    std::vector<int> jobPercents;
    link::Bytes sent;
    link::Bytes received;
    int answers = 0;

  private:
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        events.push_back(std::move(line));
    }
    std::mutex mutex_;
};

std::string firmware(std::size_t size) {
    std::string image(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>(i * 7);
    image[4] = 0x19; // 6.3.00 190826
    image[5] = 0x08;
    image[6] = 0x26;
    image[7] = 0;
    return image;
}

struct UpgradeRig {
    ServicesRig rig{{kSign}};
    std::shared_ptr<UpgradeSession> session =
        std::make_shared<UpgradeSession>(rig.folder.path(), rig.clock, 7);
    LinkWorker worker;

    UpgradeRig() {
        rig.signs[0]->version = {0x19, 0x04, 0x15, 0x00}; // 6.2.20 190415
        session->reset({kSign});
    }
    JobOutcome run(UpgradeStep step, LinkJobObserver& observer) {
        EXPECT_TRUE(worker.start(upgradeStepJob(rig.setup(), session, step), observer).ok());
        return worker.wait();
    }
    int framesOf(std::uint8_t command) const {
        const auto frames = rig.signs[0]->frames();
        return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                              [&](const auto& f) { return f.command == command; }));
    }
    // Checks the version and chooses the package: the sign may then be upgraded.
    void prepare(const std::filesystem::path& package) {
        StepLog log;
        const JobOutcome checked = run({UpgradeStep::Kind::Check, {}}, log);
        ASSERT_EQ(checked.upgradeRows.at(0).version, "6.2.20 190415");
        EXPECT_EQ(log.events,
                  (std::vector<std::string>{"sign 0/1 LD010-0001", "start LD010-0001 version"}));
        const JobOutcome chosen = run({UpgradeStep::Kind::ChoosePackage, package}, log);
        ASSERT_EQ(chosen.upgradeRows.at(0).compatibility, "YES")
            << ::testing::PrintToString(chosen.upgradeMessages);
    }
};

TEST(UpgradeSession, LoadReportsEachPartAndTheSignsProgressBlockByBlockThenHandsOver) {
    UpgradeRig u;
    const auto package = u.rig.folder / "Spring.cross";
    // 3000 bytes: blocks of 1020, 1020 and 960 bytes; one animation block.
    test::ZipBuilder()
        .file("bin/LD0_190826.bin", firmware(3000))
        .file("AnimData/12/LD0/12.txtbin", std::string(980, 'Z'))
        .file("Change.ini", "[System]\r\nWillUpdate=1\r\n")
        .writeTo(package);
    u.prepare(package);
    u.rig.line.clearWritten();

    StepLog log;
    const JobOutcome loaded = u.run({UpgradeStep::Kind::Load, {}}, log);
    EXPECT_FALSE(loaded.stopped);
    EXPECT_EQ(loaded.upgradeOutcome, link::upgrade::UpgradeOutcome::RestartRequested);
    // The external upgrader gets the package's name at exit.
    EXPECT_EQ(loaded.upgraderPackage, std::optional<std::string>("Spring"));
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"sign 0/1 LD010-0001", "start LD010-0001 firmware",
                                        "start LD010-0001 animations"}));
    EXPECT_EQ(u.framesOf(link::kDataBlock), 3);
    EXPECT_EQ(u.framesOf(link::kAnimationBlock), 1);
    // One step of the sign's bar per firmware block (two shares of 50 each: 16, 33, 50),
    // then full; never going back.
    EXPECT_EQ(log.signPercents, (std::vector<int>{0, 16, 33, 50, 100}));
    EXPECT_TRUE(std::is_sorted(log.jobPercents.begin(), log.jobPercents.end()));
    ASSERT_FALSE(log.jobPercents.empty());
    EXPECT_EQ(log.jobPercents.back(), 100);
    // The data monitor sees the real frames: every byte written and the sign's answers.
    EXPECT_EQ(log.sent, u.rig.line.written());
    EXPECT_GE(log.answers, 6); // begin, three blocks, end, animation
    EXPECT_EQ(log.received.front(), 0x7E);
}

TEST(UpgradeSession, AStopEndsTheLoadBetweenTwoBlocksAndClosesTheTransfer) {
    UpgradeRig u;
    const auto package = u.rig.folder / "Spring.cross";
    test::ZipBuilder()
        .file("bin/LD0_190826.bin", firmware(5000))
        .file("AnimData/12/LD0/12.txtbin", std::string(980, 'Z'))
        .writeTo(package);
    u.prepare(package);

    // The stop comes while the second firmware block is being written.
    const auto signListens = u.rig.line.onByteWritten;
    bool stopAsked = false;
    std::size_t bytesOfSecond = 0;
    std::optional<Result<void>> secondJob;
    StepLog other;
    u.rig.line.onByteWritten = [&](std::uint8_t b) {
        signListens(b);
        if (stopAsked || u.framesOf(link::kDataBlock) != 1)
            return;
        if (++bytesOfSecond == 20) {
            stopAsked = true;
            // Another job is refused while the load runs.
            secondJob = u.worker.start(
                upgradeStepJob(u.rig.setup(), u.session, {UpgradeStep::Kind::Check, {}}), other);
            u.worker.requestStop();
        }
    };
    StepLog log;
    const JobOutcome loaded = u.run({UpgradeStep::Kind::Load, {}}, log);
    ASSERT_TRUE(stopAsked);
    ASSERT_TRUE(secondJob.has_value() && !secondJob->ok());
    EXPECT_EQ(secondJob->error().kind, ErrorKind::Busy);
    EXPECT_NE(secondJob->error().message.find("another link job"), std::string::npos)
        << secondJob->error().message;
    EXPECT_TRUE(loaded.stopped);
    EXPECT_FALSE(loaded.upgraderPackage);
    // The block on its way arrived whole and was answered; no block after it, no animation;
    // the sign was told that the transfer ended.
    EXPECT_EQ(u.framesOf(link::kDataBlock), 2);
    EXPECT_EQ(u.framesOf(link::kEndTransfer), 1);
    EXPECT_EQ(u.framesOf(link::kAnimationBlock), 0);
    EXPECT_LT(log.signPercents.back(), 100);
    EXPECT_LT(log.jobPercents.empty() ? 0 : log.jobPercents.back(), 100);
    // The session stays usable: the next load starts again.
    u.rig.line.onByteWritten = signListens;
    StepLog again;
    const JobOutcome reloaded = u.run({UpgradeStep::Kind::Load, {}}, again);
    EXPECT_EQ(reloaded.upgradeOutcome, link::upgrade::UpgradeOutcome::Complete)
        << ::testing::PrintToString(reloaded.upgradeMessages);
}

TEST(UpgradeSession, AHostilePackageIsRefusedWithItsMemberNamedAndTheRowsStay) {
    UpgradeRig u;
    StepLog log;
    ASSERT_EQ(u.run({UpgradeStep::Kind::Check, {}}, log).upgradeRows.at(0).version,
              "6.2.20 190415");
    const auto package = u.rig.folder / "Evil.cross";
    test::ZipBuilder()
        .file("bin/LD0_190826.bin", firmware(64))
        .file("../../outside.bin", "x")
        .writtenByHand()
        .writeTo(package);
    const JobOutcome chosen = u.run({UpgradeStep::Kind::ChoosePackage, package}, log);
    ASSERT_EQ(chosen.upgradeMessages.size(), 1u);
    const Error& refused = chosen.upgradeMessages[0];
    EXPECT_NE(refused.message.find("../../outside.bin"), std::string::npos) << refused.message;
    // The window says it in the user's language: the message is the keyed error of the unpack.
    EXPECT_FALSE(refused.key.empty());
    const auto failure = chosen.steps.back().failure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->key, refused.key);
    EXPECT_EQ(failure->args, refused.args);
    EXPECT_EQ(chosen.steps.back().outcome, "AnswerError");
    EXPECT_EQ(chosen.upgradeRows.at(0).version, "6.2.20 190415");
    EXPECT_FALSE(u.session->hasPackage());
    EXPECT_FALSE(std::filesystem::exists(u.rig.folder / "outside.bin"));
    // Without a package there is nothing to load.
    const JobOutcome loaded = u.run({UpgradeStep::Kind::Load, {}}, log);
    EXPECT_FALSE(loaded.upgradeOutcome);
    EXPECT_EQ(u.framesOf(link::kBeginTransfer), 0);
}

} // namespace
} // namespace halvane::services
