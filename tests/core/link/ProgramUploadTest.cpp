// The multi-frame upload against a scripted sign: bytes, acknowledgements, retries, progress.

#include "core/link/ProgramUpload.h"

#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedSign.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

constexpr std::string_view kSign = "12345-6789";

class UploadTest : public ::testing::Test {
  protected:
    UploadTest() { transport.setPortPath("/dev/fake0"); }

    std::vector<ItemFrame> animationFrames(int count) {
        std::vector<UploadRow> rows;
        for (int i = 0; i < count; ++i) {
            UploadRow row;
            row.index = i;
            row.nameint = i + 1;
            rows.push_back(row);
        }
        UploadPlanInput in;
        in.address = std::string(kSign);
        in.modelString = "LD0";
        in.catalogueNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        in.language = "FRANCAIS";
        return planProgramUpload(in, rows).frames;
    }

    app::VirtualClock clock{};
    test::FakePorts ports{clock};
    test::FakeLine& line = ports.add("/dev/fake0");
    test::ScriptedSign sign{line, std::string(kSign)};
    test::RecordingObserver observer;
    SignTransport transport{clock, ports.factory(), observer};
    ProgramUploader uploader{transport};
};

TEST_F(UploadTest, ScheduleBodyIsAcknowledgedWithItsSum) {
    const Bytes digits = bytesOf("0900");
    ASSERT_EQ(uploader.uploadSetting(kSign, SettingUpload::SwitchOffTime, false, digits),
              UploadOutcome::Sent);
    // Preamble, frame with its sum, FF 28; then the closing FF 28 after success.
    EXPECT_EQ(toHex(line.written()), "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 A5 "
                                     "30 39 30 30 C9 FF 28 FF 28");
    EXPECT_EQ(observer.lastStatus(), StatusKey::SendingOk);
    EXPECT_EQ(ProgramUploader::commandOf(SettingUpload::Schedule, true), kSpecialSchedule);
    EXPECT_EQ(ProgramUploader::commandOf(SettingUpload::Schedule, false), kNormalSchedule);
    EXPECT_EQ(ProgramUploader::commandOf(SettingUpload::SwitchOnTime, false), kSwitchOnTime);
}

TEST_F(UploadTest, ProgramFramesInOrderWithProgress) {
    const auto frames = animationFrames(3);
    ASSERT_EQ(uploader.uploadProgram(frames, 4, true), UploadOutcome::Sent);
    const auto received = sign.frames();
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(received[static_cast<std::size_t>(i)].command, i + 1);
    // R = 4: a quarter per acknowledged frame, then 100 at the end.
    EXPECT_EQ(observer.progressValues, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(observer.lastStatus(), StatusKey::SendingOk);
}

TEST_F(UploadTest, FifthFailureEndsTheUpload) {
    const auto frames = animationFrames(3);
    int seen = 0;
    // The sign never acknowledges the second item.
    sign.overrides[2] = [&](const ParsedCommandFrame&) -> std::optional<Bytes> {
        ++seen;
        return std::nullopt;
    };
    EXPECT_EQ(uploader.uploadProgram(frames, 3, true), UploadOutcome::NotAcknowledged);
    EXPECT_EQ(seen, ProgramUploader::kAttempts);
    const auto received = sign.frames();
    ASSERT_EQ(received.size(), 6u); // item 1 once, item 2 five times, item 3 never
    EXPECT_EQ(received.back().command, 2);
    EXPECT_EQ(observer.lastStatus(), StatusKey::AnswerError);
    EXPECT_TRUE(observer.helpPanel);
    // 33 after item 1; failed attempts a of step 2: 33 + 6 * a; then 100.
    EXPECT_EQ(observer.progressValues, (std::vector<int>{0, 33, 39, 45, 51, 57, 63, 100}));
    EXPECT_FALSE(transport.isOpen());
}

TEST_F(UploadTest, WrongAcknowledgementIsRetried) {
    const auto frames = animationFrames(1);
    int calls = 0;
    sign.overrides[1] = [&](const ParsedCommandFrame&) -> std::optional<Bytes> {
        return Bytes{static_cast<std::uint8_t>(++calls == 1 ? 0x55 : 0x01)};
    };
    EXPECT_EQ(uploader.uploadProgram(frames, 1, true), UploadOutcome::Sent);
    EXPECT_EQ(calls, 2);
}

TEST_F(UploadTest, LineThatHangsUpEndsTheUploadAtOnceAsAPortFailure) {
    const auto frames = animationFrames(3);
    // The line goes down once the first frame is written (the sign still acknowledges it).
    const std::size_t hangUpAfter = kPreamble.size() + frames.front().bytes.size();
    std::size_t written = 0;
    auto signListens = line.onByteWritten;
    line.onByteWritten = [&](std::uint8_t b) {
        signListens(b);
        if (++written == hangUpAfter)
            line.hangUp();
    };
    EXPECT_EQ(uploader.uploadProgram(frames, 3, true), UploadOutcome::LineLost);
    EXPECT_EQ(sign.frames().size(), 1u);
    EXPECT_EQ(observer.portErrors.size(), 1u); // one report, no retries against a dead line
    EXPECT_TRUE(observer.statuses.empty());
    EXPECT_FALSE(transport.isOpen());
}

TEST_F(UploadTest, PortThatDoesNotOpenEndsQuietly) {
    line.failOpen(Error{ErrorKind::Busy, "", "busy"});
    EXPECT_EQ(uploader.uploadProgram(animationFrames(1), 1, true), UploadOutcome::PortNotOpened);
    EXPECT_EQ(observer.portErrors.size(), 1u);
    EXPECT_TRUE(observer.statuses.empty());
}

// Every upload waits 200 ms before it opens the port, so the sign has a quiet line between two
// openings: measured on the virtual clock from the last byte before it (or the call) to the
// opening, and to the first byte of the preamble.
TEST_F(UploadTest, EachUploadPausesBeforeOpeningThePort) {
    constexpr std::int64_t kQuietMs = 200;
    std::vector<std::int64_t> openedAt;
    auto fakePort = ports.factory();
    SignTransport timedTransport{clock,
                                 [&] {
                                     openedAt.push_back(clock.steadyMs());
                                     return fakePort();
                                 },
                                 observer};
    timedTransport.setPortPath("/dev/fake0");
    ProgramUploader timedUploader{timedTransport};
    const auto frames = animationFrames(2);

    clock.advance(1000);
    std::int64_t quietSince = clock.steadyMs();
    std::size_t writtenBefore = 0;
    for (int upload = 0; upload < 3; ++upload) {
        const UploadOutcome outcome =
            upload == 1 ? timedUploader.uploadProgram(frames, 2, true)
                        : timedUploader.uploadSetting(kSign, SettingUpload::Schedule, false,
                                                      bytesOf("0900120014001800"));
        ASSERT_EQ(outcome, UploadOutcome::Sent) << "upload " << upload;
        ASSERT_EQ(openedAt.size(), static_cast<std::size_t>(upload + 1));
        const auto writes = line.writes();
        ASSERT_GT(writes.size(), writtenBefore + 3);
        const auto& preamble = writes[writtenBefore];
        EXPECT_EQ(preamble.byte, 0x55) << "upload " << upload;
        EXPECT_GE(openedAt.back() - quietSince, kQuietMs) << "upload " << upload;
        EXPECT_GE(preamble.atMs - quietSince, kQuietMs) << "upload " << upload;
        quietSince = writes.back().atMs;
        writtenBefore = writes.size();
    }
}

} // namespace
} // namespace halvane::link
