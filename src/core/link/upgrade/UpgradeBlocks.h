#pragma once
// Images go to the sign in fixed-size blocks: firmware in blocks of 1020 bytes behind a 4-byte
// offset (command 0xE2), animations in blocks of 980 bytes behind an 18-byte header (0xE7), so
// that every escaped frame stays within what the sign's receive buffer holds.

#include "core/Result.h"
#include "core/link/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::link::upgrade {

using link::Bytes;

inline constexpr std::size_t kFirmwareBlockSize = 1020;
inline constexpr std::size_t kAnimationBlockSize = 980;

struct ImageBlock {
    std::uint32_t offset = 0; // block index x block size
    Bytes bytes;              // the block size, or the remainder for the last block
};

// An image read into blocks, with the size of the whole file.
struct FileFrameRecord {
    std::uint32_t size = 0;
    std::vector<ImageBlock> blocks;
};

FileFrameRecord splitIntoBlocks(const Bytes& image, std::size_t blockSize);

// Only firmware ("*.bin") and animation ("*.txtbin") images are ever sent; the extension
// decides, in any case ("LD0.BIN"), never a ".bin" inside the name ("LD0.bin.txt").
bool isImageFileName(const std::filesystem::path& path);

// Whether an image file can be sent, without reading it. Refused: not an image file name
// (RefusedInput), missing (NotFound), empty (a transfer of 0 bytes would leave the sign without
// a valid image) or too large for the 32-bit offsets of the frames (Damaged), unreadable (Io).
// The error's file is the image.
Result<void> checkImageFile(const std::filesystem::path& path);

// Reads an image file into blocks. Fails as checkImageFile does, or (Io) when it cannot be read.
Result<FileFrameRecord> readImageBlocks(const std::filesystem::path& path, std::size_t blockSize);

// Data of a 0xE2 frame: the block offset, big-endian, then the block.
Bytes firmwareBlockData(const ImageBlock& block);

// Per-animation values of the 0xE7 header.
struct AnimationHeader {
    std::uint16_t number = 0;
    std::uint16_t staticFrame = 0;
    std::uint16_t mirrorId = 0;
    std::uint32_t imageSize = 0;
};

inline constexpr std::size_t kAnimationHeaderSize = 18;

// Data of a 0xE7 frame: number, 13 12 06 8D, static frame, mirror id, image size and block
// offset (all big-endian), then the block.
Bytes animationBlockData(const AnimationHeader& header, const ImageBlock& block);

} // namespace halvane::link::upgrade
