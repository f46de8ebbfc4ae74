// Escaped frames: the version query, the firmware transfer and the animation blocks, as the
// upgrade sends them, and the images the sign puts together from them.

#include "SimHarness.h"

#include "core/link/Answers.h"
#include "core/link/EscapedFrame.h"

#include <gtest/gtest.h>

using namespace halvane;
using namespace halvane::link;
using halvane::test::exchange;

namespace {

// The sign's serial number, used as the frame address, as the key under "signs" in the state file
// and as the folder name under the dump directory.
const std::string kSign = "12345-6789";

// Writes the most significant byte first and keeps only the low `bytes` bytes of value:
// bigEndian(1020, 4) gives 00 00 03 FC, and bigEndian(7, 2) gives 00 07.
Bytes bigEndian(std::uint32_t value, int bytes) {
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

// An image whose bytes include every value that needs escaping.
Bytes sampleImage(std::size_t size, std::uint8_t seed) {
    Bytes image(size);
    // Byte i is (7*i + seed) mod 256. Because 7 is odd, any 256 consecutive indices cover all 256
    // values, so an image of 256 bytes or more holds every byte value.
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return image;
}

std::string fileBytes(const test::TempDir& dir, const std::string& relative) {
    return dir.read(relative);
}

TEST(SimTransfers, VersionQueryGetsTheTwentyTwoByteAnswer) {
    test::TempDir dir;
    test::SimProcess sim(dir, {"--sign", kSign + ",version=19061000", "--instant"});
    Bytes answer = exchange(sim.linkPath(), buildEscapedFrame(kSign, kVersionQuery), 22);
    Bytes expected{0x7E, 0x02};
    append(expected, bytesOf(kSign));
    // The last four bytes carry the version option's digits 19061000 as 0x19 0x06 0x10 0x00, which
    // parseVersionAnswer reads as 190610.0.
    append(expected, Bytes{0xE4, 0x00, 0x04, 0x19, 0x06, 0x10, 0x00});
    ASSERT_EQ(answer.size(), 22u);
    // Only the first 19 bytes are compared byte for byte: the two-byte prefix, the 10-character
    // sign number and seven bytes. The last three bytes are covered only by the detection and
    // frame checks below.
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 19), expected);
    EXPECT_TRUE(isDetectionAnswer(answer));
    EXPECT_TRUE(parseEscapedFrame(answer).ok());
    const auto version = parseVersionAnswer(answer);
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(version->value, 190610.0);
}

TEST(SimTransfers, FirmwareAndAnimationBlocksAreAssembledByteForByte) {
    test::TempDir dir;
    auto state = dir / "state.json";
    auto dumps = dir / "dumps";
    test::SimProcess sim(dir, {"--sign", kSign, "--instant", "--state", state.string(),
                               "--dump-dir", dumps.string()});
    // Every command here expects a 19-byte status answer; checkStatusAnswer turns it into a
    // Result, so each block is asserted on its own.
    auto statusOf = [&](std::uint8_t command, ByteView data) {
        Bytes answer = exchange(sim.linkPath(), buildEscapedFrame(kSign, command, data), 19);
        return checkStatusAnswer(answer);
    };

    // 2041 bytes: blocks of 1020, 1020 and 1 at offsets 0, 1020 and 2040.
    const Bytes firmware = sampleImage(2041, 0x55);
    EXPECT_TRUE(statusOf(kBeginTransfer, {}).ok());
    for (std::size_t offset = 0; offset < firmware.size(); offset += 1020) {
        // Each block is a 4-byte big-endian offset followed by at most 1020 image bytes, and the
        // last block is cut at the image's end.
        Bytes data = bigEndian(static_cast<std::uint32_t>(offset), 4);
        std::size_t end = std::min(firmware.size(), offset + 1020);
        data.insert(data.end(), firmware.begin() + offset, firmware.begin() + end);
        EXPECT_TRUE(statusOf(kDataBlock, data).ok()) << "block at " << offset;
    }
    EXPECT_TRUE(statusOf(kEndTransfer, {}).ok());

    // Animation 7: 1500 bytes in blocks of 980, with the 18-byte header.
    const Bytes animation = sampleImage(1500, 0x7D);
    // Offsets 0 and 980 give blocks of 980 and 520 bytes. Unlike the firmware, no begin or end
    // command surrounds the animation.
    for (std::size_t offset = 0; offset < animation.size(); offset += 980) {
        // The header is the animation number, four fixed bytes, the values the state shows as
        // static_frame (2) and mirror_id (1), the total size and this block's offset: 2+4+2+2+4+4
        // makes 18 bytes.
        Bytes data = bigEndian(7, 2);
        append(data, Bytes{0x13, 0x12, 0x06, 0x8D});
        append(data, bigEndian(2, 2));
        append(data, bigEndian(1, 2));
        append(data, bigEndian(static_cast<std::uint32_t>(animation.size()), 4));
        append(data, bigEndian(static_cast<std::uint32_t>(offset), 4));
        std::size_t end = std::min(animation.size(), offset + 980);
        data.insert(data.end(), animation.begin() + offset, animation.begin() + end);
        EXPECT_TRUE(statusOf(kAnimationBlock, data).ok()) << "block at " << offset;
    }
    // The state file and the dumps are read only after the simulator has exited with status 0.
    ASSERT_EQ(sim.stop(), 0);

    auto sign = test::readJson(state)["signs"][kSign];
    EXPECT_EQ(sign["firmware"]["size"], 2041);
    // The three blocks match the offsets 0, 1020 and 2040 sent above, and a 64-character digest is
    // SHA-256 written in hex.
    EXPECT_EQ(sign["firmware"]["blocks"], 3);
    EXPECT_EQ(sign["firmware"]["complete"], true);
    EXPECT_EQ(sign["firmware"]["sha256"].get<std::string>().size(), 64u);
    EXPECT_EQ(sign["animations"]["7"]["size"], 1500);
    EXPECT_EQ(sign["animations"]["7"]["static_frame"], 2);
    EXPECT_EQ(sign["animations"]["7"]["mirror_id"], 1);
    EXPECT_EQ(sign["animations"]["7"]["complete"], true);
    EXPECT_EQ(fileBytes(dir, "dumps/" + kSign + "/firmware.bin"),
              std::string(firmware.begin(), firmware.end()));
    EXPECT_EQ(fileBytes(dir, "dumps/" + kSign + "/animation-7.bin"),
              std::string(animation.begin(), animation.end()));
}

TEST(SimTransfers, SameImageGivesSameDigestAndAnotherImageAnother) {
    // The digest is how upgrade tests compare what arrived with the package.
    auto digestAfterSending = [](const Bytes& image) {
        // Each call starts its own folder and simulator, so the digests of two calls cannot share
        // state.
        test::TempDir dir;
        auto state = dir / "state.json";
        test::SimProcess sim(dir, {"--sign", kSign, "--instant", "--state", state.string()});
        // The answers are not checked and no end command is sent: the digest is read after a
        // single block at offset 0.
        exchange(sim.linkPath(), buildEscapedFrame(kSign, kBeginTransfer), 19);
        Bytes data = bigEndian(0, 4);
        append(data, image);
        exchange(sim.linkPath(), buildEscapedFrame(kSign, kDataBlock, data), 19);
        sim.stop();
        return test::readJson(state)["signs"][kSign]["firmware"]["sha256"].get<std::string>();
    };
    // SHA-256 of "abc".
    EXPECT_EQ(digestAfterSending(bytesOf("abc")),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_NE(digestAfterSending(bytesOf("abd")), digestAfterSending(bytesOf("abc")));
}

TEST(SimTransfers, WrongCrcGetsNoAnswer) {
    test::TempDir dir;
    test::SimProcess sim(dir, {"--sign", kSign, "--instant"});
    Bytes frame = buildEscapedFrame(kSign, kVersionQuery);
    frame[frame.size() - 2] ^= 0x01; // low CRC byte (never an escaped value here)
    exchange(sim.linkPath(), frame, 0);
    // The next good frame is answered, and its answer is the first the simulator decided: the
    // receiver found its way back without answering the damaged frame.
    EXPECT_EQ(test::loggedExchange(sim, buildEscapedFrame(kSign, kVersionQuery)).size(), 22u);
    EXPECT_EQ(sim.answersLogged(), 1u);
}

} // namespace
