// Byte-exact frames: the worked examples of both frame formats, the CRC and the stuffing.

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"
#include "core/link/Crc16.h"
#include "core/link/EscapeTable.h"
#include "core/link/EscapedFrame.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

constexpr std::string_view kAddress = "12345-6789";

// A bad hex string fails the test at that point and returns empty bytes, so the case still runs.
Bytes hex(std::string_view text) {
    auto bytes = parseHex(text);
    EXPECT_TRUE(bytes.has_value()) << text;
    return bytes.value_or(Bytes{});
}

TEST(Crc16, CheckValueAndPolynomialSetting) {
    // 0x31C3 is the standard CRC-16/XMODEM check value for "123456789", and an empty input keeps
    // the initial value 0.
    EXPECT_EQ(crc16(bytesOf("123456789")), 0x31C3);
    EXPECT_EQ(crc16({}), 0x0000);
    // CRC-16/XMODEM's polynomial replaced by another: the result must follow the setting.
    EXPECT_NE(crc16(bytesOf("123456789"), 0x8005), 0x31C3);
}

// The body byte 32 is the brightness 2 as an ASCII digit, sitting between command DC and the
// trailer FF 28.
TEST(CommandFrame, BrightnessNormalAsWritten) {
    EXPECT_EQ(toHex(buildCommandExchange(kAddress, kNormalBrightness, brightnessBody(2))),
              "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 DC 32 FF 28");
}

TEST(CommandFrame, BodyBytesAreNeverEscapedAndAddressCaseIsKept) {
    // Bytes go out as given: 55, FF and 7E in the body are not stuffed, the lower-case address
    // keeps its case, and kTrailerItem closes the frame with FF 27.
    const Bytes body = {0x55, 0xFF, 0x7E, 0xF0, 0x28};
    EXPECT_EQ(toHex(buildCommandFrame("ab345-6789", 0x99, body, kTrailerItem)),
              "FF 00 61 62 33 34 35 2D 36 37 38 39 99 55 FF 7E F0 28 FF 27");
}

TEST(EscapedFrame, VersionQueryAsWritten) {
    // The inner part is direction 01, the ASCII address, command E4, data length 00 00 and the CRC
    // C1 DC; the full frame wraps it in 7E delimiters.
    const Bytes inner =
        escapedInnerPart({kFromApplication, std::string(kAddress), kVersionQuery, {}});
    EXPECT_EQ(toHex(inner), "01 31 32 33 34 35 2D 36 37 38 39 E4 00 00 C1 DC");
    EXPECT_EQ(toHex(buildEscapedFrame(kAddress, kVersionQuery)),
              "7E 01 31 32 33 34 35 2D 36 37 38 39 E4 00 00 C1 DC 7E");
}

TEST(EscapedFrame, CrcBytesAreEscapedLikeAnyOther) {
    // End transfer with one data byte 0x84 has the CRC 0xA67D: both CRC bytes need stuffing.
    const Bytes data = {0x84};
    // The CRC goes high byte first: A6 becomes 7D E7 and 7D becomes 7D E1, as the table test below
    // shows.
    EXPECT_EQ(toHex(buildEscapedFrame(kAddress, kEndTransfer, data)),
              "7E 01 31 32 33 34 35 2D 36 37 38 39 E3 00 01 84 7D E7 7D E1 7E");
    // A data block whose CRC low byte is the delimiter itself (0xAA7E).
    const Bytes block = {0xD6};
    // 7E becomes 7D E2, so no delimiter appears inside the frame.
    EXPECT_EQ(toHex(buildEscapedFrame(kAddress, kDataBlock, block)),
              "7E 01 31 32 33 34 35 2D 36 37 38 39 E2 00 01 D6 AA 7D E2 7E");
}

TEST(EscapeTable, EverySpecialByteAndNothingElse) {
    // Each of the seven special bytes becomes 7D followed by its own code from E1 to E7. 00, 7F
    // and E1 pass unchanged, and unescaping restores the input exactly.
    const Bytes plain = {0x7D, 0x7E, 0x55, 0xFF, 0xF0, 0xA5, 0xA6, 0x00, 0x7F, 0xE1};
    const Bytes stuffed = escapeBytes(plain);
    EXPECT_EQ(toHex(stuffed), "7D E1 7D E2 7D E3 7D E4 7D E5 7D E6 7D E7 00 7F E1");
    const auto back = unescapeBytes(stuffed);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, plain);
}

TEST(EscapeTable, GarbageGivesAClearError) {
    struct Case {
        const char* bytes;
        const char* errorPart;
    } cases[] = {
        {"01 7D", "at the end"}, {"7D 00", "unknown escape code 0x00"}, {"7D 7D E1", "0x7D"}};
    // A 7D at the end has no code after it, and 7D 00 names an unknown code. In 7D 7D E1 the
    // second 7D is read as the code and reported.
    for (const Case& c : cases) {
        const auto r = unescapeBytes(hex(c.bytes));
        ASSERT_FALSE(r.ok()) << c.bytes;
        EXPECT_EQ(r.error().kind, ErrorKind::Damaged);
        EXPECT_NE(r.error().message.find(c.errorPart), std::string::npos) << r.error().message;
    }
}

TEST(EscapedFrame, ParseRoundTripAndSignDirection) {
    // Parsing gives back the sign direction, the lower-case address, the command and the data
    // exactly as built.
    EscapedFrame answer{kFromSign, "ab345-6789", kVersionQuery, {0x06, 0x03, 0x00, 0x07}};
    const Bytes wire = buildEscapedFrame(answer);
    const auto parsed = parseEscapedFrame(wire);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->direction, kFromSign);
    EXPECT_EQ(parsed->address, "ab345-6789");
    EXPECT_EQ(parsed->command, kVersionQuery);
    EXPECT_EQ(parsed->data, answer.data);
    // An empty data part gives the length bytes 00 00.
    EXPECT_EQ(parseEscapedFrame(buildEscapedFrame(kAddress, kBeginTransfer)).value().data.size(),
              0u);
}

TEST(EscapedFrame, ParseRejectsDamage) {
    const Bytes good = buildEscapedFrame(kAddress, kVersionQuery);
    struct Case {
        const char* name;
        Bytes wire;
        const char* errorPart;
    };
    Bytes badCrc = good;
    // size - 2 is the CRC low byte just before the closing 7E. Index 14 is the low length byte,
    // after 7E, the direction, ten address bytes, the command and the high length byte.
    badCrc[badCrc.size() - 2] ^= 0x01;
    Bytes badLength = good;
    badLength[14] = 0x05;
    Bytes noEnd(good.begin(), good.end() - 1);
    // "short" is a four-byte frame, and "empty" has no delimiters at all.
    const Case cases[] = {
        {"crc", badCrc, "CRC"},
        {"length", badLength, "length field"},
        {"delimiters", noEnd, "delimiters"},
        {"short", hex("7E 01 02 7E"), "too short"},
        {"empty", {}, "delimiters"},
    };
    for (const Case& c : cases) {
        const auto p = parseEscapedFrame(c.wire);
        ASSERT_FALSE(p.ok()) << c.name;
        EXPECT_EQ(p.error().kind, ErrorKind::Damaged) << c.name;
        EXPECT_NE(p.error().message.find(c.errorPart), std::string::npos)
            << c.name << ": " << p.error().message;
    }
}

TEST(EscapedFrameSplitter, FindsFramesAmidNoiseAndAcrossFeeds) {
    const Bytes one = buildEscapedFrame(kAddress, kVersionQuery);
    const Bytes two = buildEscapedFrame(kAddress, kEndTransfer, Bytes{0x84});
    // 00, 13 and the stray 7E are the three bytes the splitter must drop before the first frame.
    Bytes stream = {0x00, 0x13, 0x7E}; // noise, then a stray closing delimiter
    append(stream, one);
    append(stream, two);
    EscapedFrameSplitter splitter;
    // The first ten bytes hold the noise and only the start of the first frame, so nothing comes
    // out until the rest arrives.
    splitter.feed(ByteView(stream).first(10));
    EXPECT_FALSE(splitter.next().has_value());
    splitter.feed(ByteView(stream).subspan(10));
    EXPECT_EQ(splitter.next(), one);
    EXPECT_EQ(splitter.next(), two);
    EXPECT_FALSE(splitter.next().has_value());
    EXPECT_EQ(splitter.droppedBytes(), 3u);
}

TEST(Checksum, SumModulo256) {
    EXPECT_EQ(byteSum(bytesOf(kNoMasterAddress)), 0xDD); // 0x2D + 9 * 0x30 = 0x1DD
    // FF + 02 = 0x101, which keeps its low byte 01; withSum appends the sum, 01 + 02 = 03.
    EXPECT_EQ(byteSum(hex("FF 02")), 0x01);
    EXPECT_EQ(toHex(withSum(hex("01 02"))), "01 02 03");
}

} // namespace
} // namespace halvane::link
