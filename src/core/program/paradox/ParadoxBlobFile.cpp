/*
 * Builds and reads a BLOB file made of fixed-size chunks: a header block, single-BLOB blocks of
 * type 2 and shared blocks of type 3 that hold up to 64 small BLOBs in 16-byte units.
 * BlobFileBuilder appends blocks to one growing string and returns for each BLOB a reference made
 * of a block offset plus a slot index, where 0xFF marks a single-BLOB block. finish() stamps the
 * last modification number into the header. readBlobFromFile reverses this, checking block type,
 * slot and length before it copies.
 */
#include "core/program/paradox/ParadoxBlobFile.h"

#include "core/program/paradox/ParadoxBytes.h"

#include "core/bytes/Hex.h"

#include <sstream>

namespace halvane::program::paradox {
namespace {

using namespace bytes;

// A 2048-byte BLOB still shares a block; one of 2049 bytes gets its own.
constexpr std::size_t kLargeBlobThreshold = 2048; // longer BLOBs get a block of their own
constexpr int kSlotsPerBlock = 64;
constexpr unsigned kFirstDataUnit = 0x15; // data area starts at 0x150
constexpr unsigned kUnitsPerBlock = 0x100;
// The slot table starts at byte 12; 64 slots of 5 bytes end at byte 332 (0x14C), just before the
// data area at 0x150.
constexpr std::size_t kSlotTable = 12;

[[noreturn]] void fail(const std::string& what) {
    throw FormatError(FilePart::Blob, what);
}

} // namespace

// The header block is one zeroed chunk with fixed fields at fixed offsets; add() appends every
// later block after it.
BlobFileBuilder::BlobFileBuilder() : file_(kBlobChunkSize, '\0') {
    put8(file_, 0x00, 0);    // header block
    put16le(file_, 0x01, 1); // one chunk
    put16le(file_, 0x03, 1); // modification counter, updated by finish()
    const unsigned char constants[] = {0x82, 0x73, 0x02, 0x00, 0x29, 0x00};
    for (std::size_t i = 0; i < sizeof constants; ++i)
        put8(file_, 0x05 + i, constants[i]);
    put16le(file_, 0x0B, 0x1000);
    put16le(file_, 0x0D, 0x1000);
    put8(file_, 0x10, 0x10);
    put16le(file_, 0x11, kSlotsPerBlock);
    put16le(file_, 0x13, kLargeBlobThreshold);
    put16le(file_, 0x29, 0x02A1);
}

std::uint16_t BlobFileBuilder::nextModification() {
    // Numbers run 1, 2, 3 ...; after 65535 they start again at 1 (0 would mean "none").
    modification_ = static_cast<std::uint16_t>(modification_ == 0xFFFF ? 1 : modification_ + 1);
    return modification_;
}

BlobReference BlobFileBuilder::add(const Blob& data) {
    BlobReference ref;
    ref.length = static_cast<std::uint32_t>(data.size());
    ref.modification = nextModification();
    if (data.size() > kLargeBlobThreshold) {
        const std::size_t offset = file_.size();
        // The 9 header bytes (type, chunk count, length, modification) count toward the chunk
        // total, which is rounded up.
        const std::size_t chunks = (9 + data.size() + kBlobChunkSize - 1) / kBlobChunkSize;
        file_.resize(offset + chunks * kBlobChunkSize, '\0');
        put8(file_, offset, 2);
        put16le(file_, offset + 1, static_cast<unsigned>(chunks));
        put32le(file_, offset + 3, ref.length);
        put16le(file_, offset + 7, ref.modification);
        std::copy(data.begin(), data.end(), file_.begin() + static_cast<long>(offset + 9));
        // The reader clears the low byte to find the block and reads 0xFF as a single BLOB, so
        // block offsets must have a zero low byte.
        ref.reference = static_cast<std::uint32_t>(offset) + 0xFF;
        return ref;
    }
    // A 20-byte BLOB takes (20 + 15) / 16 = 2 units.
    const unsigned units = static_cast<unsigned>((data.size() + 15) / 16);
    // A new shared block starts before the first small BLOB (offset 0 is the header block), once
    // all 64 slots are used, or when the data would pass unit 0x100.
    if (subBlockOffset_ == 0 || nextSlot_ < 0 || nextUnit_ + units > kUnitsPerBlock) {
        subBlockOffset_ = file_.size();
        file_.resize(subBlockOffset_ + kBlobChunkSize, '\0');
        put8(file_, subBlockOffset_, 3);
        put16le(file_, subBlockOffset_ + 1, 1);
        // Slots are taken from 63 downwards, while data fills units upwards from 0x15.
        nextSlot_ = kSlotsPerBlock - 1;
        nextUnit_ = kFirstDataUnit;
    }
    const std::size_t slot = subBlockOffset_ + kSlotTable + 5 * static_cast<std::size_t>(nextSlot_);
    put8(file_, slot, nextUnit_);
    put8(file_, slot + 1, units);
    put16le(file_, slot + 2, ref.modification);
    // This stores the bytes used in the last unit, 1..16: 20 bytes give 4, and 32 bytes give 16.
    put8(file_, slot + 4, static_cast<unsigned>((data.size() - 1) % 16 + 1));
    std::copy(data.begin(), data.end(),
              file_.begin() + static_cast<long>(subBlockOffset_ + nextUnit_ * 16));
    // The slot index goes into the low byte of the reference.
    ref.reference = static_cast<std::uint32_t>(subBlockOffset_) + static_cast<unsigned>(nextSlot_);
    --nextSlot_;
    nextUnit_ += units;
    return ref;
}

std::string BlobFileBuilder::finish() {
    // With no BLOB added the counter is still 0, and the header keeps 1.
    put16le(file_, 0x03, modification_ == 0 ? 1 : modification_);
    return file_;
}

void checkBlobFileHeader(std::string_view mb) {
    if (mb.size() < 3)
        fail("the BLOB file is truncated: it holds only " + std::to_string(mb.size()) + " bytes");
    if (u8(mb, 0) != 0)
        fail("the BLOB file has a wrong header (block type " + std::to_string(u8(mb, 0)) +
             " instead of 0)");
}

Blob readBlobFromFile(std::string_view mb, std::uint32_t reference, std::uint32_t length) {
    // The low byte is the slot index (0xFF for a single-BLOB block); the rest is the block's
    // offset.
    const std::uint32_t offset = reference & ~std::uint32_t{0xFF};
    const unsigned index = reference & 0xFF;
    const std::string where = "BLOB pointer " + halvane::bytes::hexNumber(reference) + " (length " +
                              std::to_string(length) + ")";
    // Offset 0 is the header block and never holds a BLOB.
    if (offset == 0 || offset + 3 > mb.size())
        fail(where + " is out of range: the BLOB file holds " + std::to_string(mb.size()) +
             " bytes");
    const unsigned type = u8(mb, offset);
    if (index == 0xFF) {
        if (type != 2)
            fail(where + " points to a block of type " + std::to_string(type) +
                 " instead of a single-BLOB block");
        if (offset + 9 > mb.size())
            fail(where + " is out of range: the BLOB file is truncated");
        const std::uint32_t stored = u32le(mb, offset + 3);
        // The length stored in the block must equal the length the caller expects.
        if (stored != length)
            fail(where + " disagrees with the BLOB file, which stores " + std::to_string(stored) +
                 " bytes there");
        if (std::size_t{offset} + 9 + length > mb.size())
            fail(where + " is out of range: the BLOB file is truncated");
        const auto* begin = reinterpret_cast<const std::uint8_t*>(mb.data()) + offset + 9;
        return Blob(begin, begin + length);
    }
    if (type != 3)
        fail(where + " points to a block of type " + std::to_string(type) +
             " instead of a shared block");
    if (index >= kSlotsPerBlock)
        fail(where + " names slot " + std::to_string(index) + " of a 64-slot block");
    if (std::size_t{offset} + kBlobChunkSize > mb.size())
        fail(where + " is out of range: the BLOB file is truncated");
    const std::size_t slot = offset + kSlotTable + 5 * index;
    const unsigned start = u8(mb, slot);
    const unsigned units = u8(mb, slot + 1);
    const unsigned last = u8(mb, slot + 4);
    if (start == 0)
        fail(where + " names an unused slot");
    // Two units with 4 bytes in the last describe (2 - 1) * 16 + 4 = 20 bytes, which must equal
    // length.
    if (units == 0 || last == 0 || last > 16 || (units - 1) * 16 + last != length)
        fail(where + " disagrees with its slot, which describes " +
             std::to_string(units == 0 ? 0 : (units - 1) * 16 + last) + " bytes");
    // The data must end inside its own block.
    if (start * 16 + length > kBlobChunkSize)
        fail(where + " runs past the end of its block");
    const auto* begin = reinterpret_cast<const std::uint8_t*>(mb.data()) + offset + start * 16;
    return Blob(begin, begin + length);
}

} // namespace halvane::program::paradox
