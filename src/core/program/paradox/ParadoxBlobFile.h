#pragma once
// The BLOB companion file (.MB): a header chunk, then blocks made of whole 4096-byte chunks.
// BLOBs longer than 2048 bytes get a block of their own (type 2); shorter ones share
// sub-allocated blocks of 64 slots (type 3).

#include "core/program/paradox/ParadoxTable.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace halvane::program::paradox {

inline constexpr std::size_t kBlobChunkSize = 4096;

// Which of the two files a problem was found in.
enum class FilePart { Table, Blob };

// Raised inside the engine by the byte-level encoder and decoder; the public functions of
// ParadoxCodec.h catch it and return it as an Error.
class FormatError : public std::runtime_error {
  public:
    FormatError(FilePart part, const std::string& what) : std::runtime_error(what), part_(part) {}
    FilePart part() const { return part_; }

  private:
    FilePart part_;
};

// What a record stores about a BLOB kept in the .MB file.
struct BlobReference {
    std::uint32_t reference = 0; // chunk offset + 0xFF (own block) or + slot number
    std::uint32_t length = 0;
    std::uint16_t modification = 0;
};

// Builds a new .MB file BLOB by BLOB, in the order they are added.
class BlobFileBuilder {
  public:
    BlobFileBuilder();
    // Stores a non-empty BLOB and returns what the record must hold.
    BlobReference add(const Blob& data);
    // The whole file; its size is a multiple of 4096.
    std::string finish();

  private:
    std::uint16_t nextModification();

    std::string file_;
    std::size_t subBlockOffset_ = 0; // 0 = no sub-allocated block open
    int nextSlot_ = -1;
    unsigned nextUnit_ = 0;
    std::uint16_t modification_ = 0;
};

// Checks the header chunk of a .MB file; throws FormatError(FilePart::Blob).
void checkBlobFileHeader(std::string_view mb);

// The BLOB a record points to, checked against the file; throws FormatError(FilePart::Blob)
// naming what does not fit.
Blob readBlobFromFile(std::string_view mb, std::uint32_t reference, std::uint32_t length);

} // namespace halvane::program::paradox
