/*
 * Checks how an upgrade image is cut into blocks and how each block is framed for sending.
 * splitIntoBlocks returns a record with the total size and the blocks, each with its offset.
 * firmwareBlockData and animationBlockData then turn one block into the bytes a frame carries.
 * readImageBlocks reads a file and splits it, but only for names that isImageFileName accepts, and
 * only when the file holds at least one byte.
 */
#include "core/link/upgrade/UpgradeBlocks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::link::upgrade {
namespace {

// Byte i is (i * 7 + 3) mod 256, so neighbouring bytes differ and a block joined out of place
// changes the result.
Bytes counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(UpgradeBlocks, FirmwareOf2041BytesGivesThreeBlocks) {
    const Bytes image = counting(2041);
    // With a firmware block size of 1020, 2041 bytes give blocks at 0, 1020 and 2040, and the last
    // block holds a single byte.
    const FileFrameRecord record = splitIntoBlocks(image, kFirmwareBlockSize);
    EXPECT_EQ(record.size, 2041u);
    ASSERT_EQ(record.blocks.size(), 3u);
    const std::uint32_t offsets[] = {0, 1020, 2040};
    const std::size_t sizes[] = {1020, 1020, 1};
    Bytes joined;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record.blocks[i].offset, offsets[i]);
        EXPECT_EQ(record.blocks[i].bytes.size(), sizes[i]);
        joined.insert(joined.end(), record.blocks[i].bytes.begin(), record.blocks[i].bytes.end());
    }
    EXPECT_EQ(joined, image);

    const Bytes last = firmwareBlockData(record.blocks[2]);
    // Firmware block data is a four-byte big-endian offset followed by the block, so offset 2040
    // appears as 0x000007F8.
    EXPECT_EQ(last, (Bytes{0x00, 0x00, 0x07, 0xF8, image[2040]}));
}

TEST(UpgradeBlocks, AnimationOf980BytesIsOneBlockWithItsHeader) {
    const Bytes image = counting(980);
    // 980 bytes fill exactly one animation block, so the whole image is that one block.
    const FileFrameRecord record = splitIntoBlocks(image, kAnimationBlockSize);
    EXPECT_EQ(record.size, 980u);
    ASSERT_EQ(record.blocks.size(), 1u);
    EXPECT_EQ(record.blocks[0].offset, 0u);
    EXPECT_EQ(record.blocks[0].bytes, image);

    const Bytes data =
        animationBlockData(AnimationHeader{0x0123, 3, 126, record.size}, record.blocks[0]);
    const Bytes header(data.begin(), data.begin() + kAnimationHeaderSize);
    // The 18-byte header begins with 0x0123, holds 3 at bytes 6-7 and 126 at bytes 8-9, puts the
    // whole size 980 (0x3D4) at bytes 10-13 and the block offset 0 at bytes 14-17.
    EXPECT_EQ(header, (Bytes{0x01, 0x23, 0x13, 0x12, 0x06, 0x8D, 0x00, 0x03, 0x00, 0x7E, 0x00, 0x00,
                             0x03, 0xD4, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(data.begin() + kAnimationHeaderSize, data.end()), image);
}

TEST(UpgradeBlocks, SecondAnimationBlockCarriesItsOffsetAndTheWholeSize) {
    const FileFrameRecord record = splitIntoBlocks(counting(1000), kAnimationBlockSize);
    ASSERT_EQ(record.blocks.size(), 2u);
    const Bytes data = animationBlockData(AnimationHeader{7, 1, 2, record.size}, record.blocks[1]);
    // 1000 bytes split into blocks of 980 and 20; bytes 10-13 hold the whole size 1000 (0x3E8) and
    // bytes 14-17 hold the second block's offset 980 (0x3D4).
    EXPECT_EQ(Bytes(data.begin() + 10, data.begin() + 18),
              (Bytes{0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x03, 0xD4}));
    EXPECT_EQ(data.size(), kAnimationHeaderSize + 20);
}

TEST(UpgradeBlocks, EmptyImageHasNoBlocksAndOnlyImageNamesAreRead) {
    // An empty image gives no block at all, not one empty block.
    EXPECT_TRUE(splitIntoBlocks({}, kFirmwareBlockSize).blocks.empty());
    EXPECT_TRUE(isImageFileName("LD0_190826.BIN"));
    EXPECT_TRUE(isImageFileName("bin/ld0.bin"));
    // A name passes when its last extension ends in bin, in any case, as both .bin and .txtbin do.
    EXPECT_TRUE(isImageFileName("12.txtbin"));
    EXPECT_FALSE(isImageFileName("Config.ini"));
    // The extension decides, not a ".bin" somewhere in the name.
    EXPECT_FALSE(isImageFileName("bin/LD0.bin.txt"));
    EXPECT_FALSE(isImageFileName("12.TXTBIN.old"));
    EXPECT_FALSE(isImageFileName("LD0.binary"));
    // The name alone refuses this file: it does not exist, yet the error is RefusedInput rather
    // than NotFound, and the message names the file.
    const auto notes = readImageBlocks("notes.txt", kFirmwareBlockSize);
    ASSERT_FALSE(notes);
    EXPECT_EQ(notes.error().kind, ErrorKind::RefusedInput);
    EXPECT_NE(notes.error().message.find("notes.txt"), std::string::npos);
}

TEST(UpgradeBlocks, AnEmptyImageIsRefusedWithItsName) {
    // Sent, it would begin and end a transfer that leaves the sign with an image of 0 bytes.
    test::TempDir dir;
    dir.write("bin/LD0.bin", "");
    const auto empty = readImageBlocks(dir / "bin/LD0.bin", kFirmwareBlockSize);
    ASSERT_FALSE(empty);
    const std::string error = empty.error().message;
    EXPECT_EQ(empty.error().kind, ErrorKind::Damaged);
    EXPECT_EQ(empty.error().file, (dir / "bin/LD0.bin").string());
    EXPECT_NE(error.find((dir / "bin/LD0.bin").string()), std::string::npos) << error;
    EXPECT_NE(error.find("empty"), std::string::npos) << error;

    dir.write("bin/LD1.bin", "x");
    // A single byte is enough for the image to be accepted.
    const auto one = readImageBlocks(dir / "bin/LD1.bin", kFirmwareBlockSize);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one->size, 1u);
}

} // namespace
} // namespace halvane::link::upgrade
