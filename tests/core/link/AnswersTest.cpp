// Reading the sign's answers: status, version texts and values, release names.

#include "core/link/Answers.h"
#include "core/link/EscapedFrame.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

// Builds the sign's reply to a version query, marked as coming from the sign, with the four
// version bytes as its data; for the bytes used here nothing needs stuffing, so the frame is 22
// bytes long.
Bytes versionAnswer(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return buildEscapedFrame(EscapedFrame{kFromSign, "12345-6789", kVersionQuery, {a, b, c, d}});
}

// Each byte is shown as two hex digits: the first three bytes form the whole part, and the fourth
// is written in decimal after the separator. So 19 01 23 0C gives "190123" and "12", that is
// 190123.12. A byte that shows a hex letter, such as 0A or 1F, leaves the text unreadable and
// fails.
TEST(SignVersion, TextThenNumber) {
    struct Case {
        Bytes bytes;
        char separator;
        bool ok;
        double value;
        const char* text;
    } cases[] = {
        {{0x05, 0x00, 0x53, 0x00}, '.', true, 50053, "050053.0"},
        {{0x06, 0x03, 0x00, 0x00}, '.', true, 60300, "060300.0"},
        {{0x06, 0x03, 0x00, 0x07}, ',', true, 60300.7, "060300,7"},
        {{0x19, 0x01, 0x23, 0x0C}, '.', true, 190123.12, "190123.12"},
        {{0x0A, 0x00, 0x00, 0x00}, '.', false, 0, "0A0000.0"},
        {{0x15, 0x06, 0x1F, 0x00}, '.', false, 0, "15061F.0"},
        {{0xFF, 0x00, 0x00, 0x00}, '.', false, 0, ""},
    };
    for (const Case& c : cases) {
        const auto v =
            signVersionFromBytes(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3], c.separator);
        // The assert ends the case on a wrong outcome, so v-> is read only when the parse
        // succeeded and v.error() only when it failed.
        ASSERT_EQ(v.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v->value, c.value) << c.text;
            EXPECT_EQ(v->text, c.text);
        } else {
            // An unreadable version is the sign's wrong answer; the message shows the text.
            EXPECT_EQ(v.error().kind, ErrorKind::Answer) << c.text;
            EXPECT_NE(v.error().message.find(c.text), std::string::npos) << v.error().message;
        }
    }
}

// The name depends on both the number and the serial. With no serial, 140711 gets the release
// alone, 500513 gets no name, and the other numbers get the release followed by the number. A
// serial gives the short names instead.
TEST(SignVersion, ReleaseNames) {
    struct Case {
        long long v;
        const char* serial;
        const char* name;
    } cases[] = {
        {140711, "", "5.0.53"},
        {140712, "", "5.0.53 140712"},
        {150606, "", "6.0.00 150606"},
        {150607, "", "5.0.53 150607"},
        {150613, "", "5.0.55 150613"},
        {150704, "", "6.0.00 150704"},
        {160614, "", "6.0.10 160614"},
        {170914, "", "6.2.00 170914"},
        {190123, "", "6.2.10 190123"},
        {190415, "", "6.2.20 190415"},
        {190826, "", "6.3.00 190826"},
        {500512, "", "6.3.00 500512"},
        {500513, "", ""},
        {150000, "BC123-0001", "1.1"},
        {140711, "BC123-0001", "1.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(releaseNameOf(c.v, c.serial), c.name) << c.v;
}

TEST(Answers, VersionAnswerAtFixedPositions) {
    const Bytes answer = versionAnswer(0x06, 0x03, 0x00, 0x07);
    ASSERT_EQ(answer.size(), 22u); // nothing needs stuffing here
    // Only the first kVersionAnswerLength bytes are handed over, as a sender that stops reading
    // early would do.
    const auto v = parseVersionAnswer(ByteView(answer).first(kVersionAnswerLength));
    ASSERT_TRUE(v.ok()) << v.error().message;
    EXPECT_DOUBLE_EQ(v->value, 60300.7);

    // A cleared start byte and an answer cut to ten bytes must each be refused.
    Bytes wrongStart = answer;
    wrongStart[0] = 0x00;
    EXPECT_FALSE(parseVersionAnswer(wrongStart).ok());
    EXPECT_FALSE(parseVersionAnswer(ByteView(answer).first(10)).ok());
}

TEST(Answers, StatusAnswer) {
    const Bytes done =
        buildEscapedFrame(EscapedFrame{kFromSign, "12345-6789", kBeginTransfer, {0}});
    // A status answer carries one data byte: 0 is accepted, and 3 is refused with "status 3" in
    // the message.
    ASSERT_EQ(done.size(), kEscapedAnswerLength);
    EXPECT_TRUE(checkStatusAnswer(done).ok());
    const Bytes refused =
        buildEscapedFrame(EscapedFrame{kFromSign, "12345-6789", kBeginTransfer, {3}});
    ASSERT_FALSE(checkStatusAnswer(refused).ok());
    EXPECT_EQ(checkStatusAnswer(refused).error().kind, ErrorKind::Answer);
    EXPECT_NE(checkStatusAnswer(refused).error().message.find("status 3"), std::string::npos);
    Bytes noStart = done;
    // 0x7D is the stuffing escape byte, so the answer no longer opens with the delimiter.
    noStart[0] = 0x7D;
    EXPECT_FALSE(checkStatusAnswer(noStart).ok());
    // The expected length depends on the command: 20 bytes for a version query, 19 for a data
    // block.
    EXPECT_EQ(expectedEscapedAnswerLength(kVersionQuery), 20u);
    EXPECT_EQ(expectedEscapedAnswerLength(kDataBlock), 19u);
}

// Detection needs 22 bytes, a closing 0x7E and the sign's direction byte; each altered copy breaks
// exactly one of these.
TEST(Answers, DetectionRule) {
    const Bytes good = versionAnswer(0x06, 0x03, 0x00, 0x00);
    EXPECT_TRUE(isDetectionAnswer(good));
    Bytes lastWrong = good;
    lastWrong.back() = 0x00;
    EXPECT_FALSE(isDetectionAnswer(lastWrong)); // 22 bytes whose last byte is not 0x7E
    Bytes fromApplication = good;
    fromApplication[1] = kFromApplication;
    EXPECT_FALSE(isDetectionAnswer(fromApplication));
    EXPECT_FALSE(isDetectionAnswer(ByteView(good).first(21)));
}

} // namespace
} // namespace halvane::link
