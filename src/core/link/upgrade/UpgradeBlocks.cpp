/*
 * Turns image files into offset-tagged blocks and wraps each block as the data of a firmware or
 * animation frame. readImageBlocks first applies checkImageFile's name and size checks, then reads
 * the file and checks the bytes it read again before splitIntoBlocks cuts them. firmwareBlockData
 * and animationBlockData then put big-endian fields in front of each block.
 */
#include "core/link/upgrade/UpgradeBlocks.h"

#include "core/link/upgrade/UpgradeMessages.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>

namespace halvane::link::upgrade {
namespace {

// Writes the low byteCount bytes of value, most significant first: offset 1020 with 4 bytes gives
// 00 00 03 FC.
void appendBigEndian(Bytes& out, std::uint32_t value, int byteCount) {
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Fixed marker bytes of every animation block; the sign expects them as they stand.
constexpr std::uint8_t kAnimationMarker[] = {0x13, 0x12, 0x06, 0x8D};

Error emptyImage(const std::string& file) {
    return keyedError(ErrorKind::Damaged, file, messages::kUpgradeImageEmpty, {file});
}

Error imageTooLarge(const std::string& file) {
    return keyedError(ErrorKind::Damaged, file, messages::kUpgradeImageTooLarge, {file});
}

} // namespace

// The blocks cover the image in order with no gap, and the last one is shorter when needed: 2500
// bytes in blocks of 1020 give offsets 0, 1020 and 2040, holding 1020, 1020 and 460 bytes. An
// empty image gives no blocks, and blockSize must be nonzero for the loop to advance.
FileFrameRecord splitIntoBlocks(const Bytes& image, std::size_t blockSize) {
    FileFrameRecord record;
    // The size is cut to 32 bits; readImageBlocks refuses larger images before it gets here.
    record.size = static_cast<std::uint32_t>(image.size());
    for (std::size_t offset = 0; offset < image.size(); offset += blockSize) {
        const std::size_t length = std::min(blockSize, image.size() - offset);
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(offset);
        record.blocks.push_back(
            ImageBlock{static_cast<std::uint32_t>(offset),
                       Bytes(first, first + static_cast<std::ptrdiff_t>(length))});
    }
    return record;
}

bool isImageFileName(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    // Upper-casing only the file name makes the extension test case-insensitive and keeps folder
    // names out of it.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name.ends_with(".BIN") || name.ends_with(".TXTBIN");
}

Result<void> checkImageFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    if (!isImageFileName(path))
        return keyedError(ErrorKind::RefusedInput, file, messages::kUpgradeImageNotImage, {file});
    std::error_code ec;
    // A status check that fails also counts as missing, since is_regular_file then returns false
    // with ec set.
    if (!std::filesystem::is_regular_file(path, ec))
        return keyedError(ErrorKind::NotFound, file, messages::kUpgradeImageMissing, {file});
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return keyedError(ErrorKind::Io, file, messages::kUpgradeImageReadFailed,
                          {file, ec.message()});
    if (size == 0)
        return emptyImage(file);
    // Offsets and sizes travel in 32-bit fields, so larger files are refused.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return imageTooLarge(file);
    return {};
}

Result<FileFrameRecord> readImageBlocks(const std::filesystem::path& path, std::size_t blockSize) {
    if (auto checked = checkImageFile(path); !checked)
        return checked.error();
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return keyedError(ErrorKind::Io, file, messages::kUpgradeImageUnreadable, {file});
    Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return keyedError(ErrorKind::Io, file, messages::kUpgradeImageUnreadable, {file});
    // The file may have changed since it was looked at; what was read is what counts.
    if (image.empty())
        return emptyImage(file);
    if (image.size() > std::numeric_limits<std::uint32_t>::max())
        return imageTooLarge(file);
    return splitIntoBlocks(image, blockSize);
}

Bytes firmwareBlockData(const ImageBlock& block) {
    Bytes data;
    data.reserve(4 + block.bytes.size());
    appendBigEndian(data, block.offset, 4);
    data.insert(data.end(), block.bytes.begin(), block.bytes.end());
    return data;
}

Bytes animationBlockData(const AnimationHeader& header, const ImageBlock& block) {
    Bytes data;
    data.reserve(kAnimationHeaderSize + block.bytes.size());
    // The header adds up to 2 + 4 + 2 + 2 + 4 + 4 = 18 bytes, matching kAnimationHeaderSize.
    appendBigEndian(data, header.number, 2);
    data.insert(data.end(), std::begin(kAnimationMarker), std::end(kAnimationMarker));
    appendBigEndian(data, header.staticFrame, 2);
    appendBigEndian(data, header.mirrorId, 2);
    appendBigEndian(data, header.imageSize, 4);
    appendBigEndian(data, block.offset, 4);
    data.insert(data.end(), block.bytes.begin(), block.bytes.end());
    return data;
}

} // namespace halvane::link::upgrade
