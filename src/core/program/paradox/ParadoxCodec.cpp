/*
 * Converts between an in-memory Table and the bytes of a .DB file with its .MB BLOB companion.
 * Encoding first checks every field with checkWritableField. It then writes the header and its
 * variable part into a zero-filled buffer and fills the data blocks record by record, passing
 * oversized graphic values to a BlobFileBuilder whose output becomes the .MB. Decoding runs
 * decodeHeader first; forEachRecord then walks the block chain and decodeValue turns each field's
 * bytes into a Value, reading the .MB only for a BLOB longer than its leader. The internal steps
 * throw FormatError, and the public functions at the end catch it and turn its FilePart into an
 * Error.
 */
#include "core/program/paradox/ParadoxCodec.h"

#include "core/app/TextEncoding.h"
#include "core/program/paradox/ParadoxBlobFile.h"
#include "core/program/paradox/ParadoxBytes.h"

#include "core/bytes/Hex.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>

namespace halvane::program::paradox {
namespace {

using namespace bytes;

// decodeHeader starts the field descriptors here when the version byte is 5 or more. The encoder
// always starts them here because it writes version 7.
constexpr std::size_t kVariablePartStart = 0x78; // file versions 4.x and later
constexpr std::size_t kOldVariablePartStart = 0x58;
// Size of the table-name area that follows the field-name pointers. Headers of version 0x0C have
// the larger area; all older versions have the 79-byte one.
constexpr std::size_t kTableNameSizeV7 = 261;
constexpr std::size_t kTableNameSizeOld = 79;
constexpr unsigned kVersion7 = 0x0C;
// Header sizes are rounded up to whole units of this size: a real size of 0x9A0 bytes becomes
// 0x1000.
constexpr std::size_t kHeaderUnit = 0x800;
// Each data block begins with three 16-bit values: the next block number, this block's index and
// the offset of its last record.
constexpr std::size_t kBlockHeader = 6;
constexpr std::size_t kMaxFieldNameLength = 25;
constexpr char kSortOrderName[] = "ANSIINTL";
constexpr unsigned kSortOrderId = 0x62;
constexpr unsigned kCodePage = 1252;

// Failures raised here are reported against tableFile by formatError.
[[noreturn]] void failTable(const std::string& what) {
    throw FormatError(FilePart::Table, what);
}

// All five BLOB types share one record layout: a leader holding the first bytes of the value, then
// a 10-byte tail with a 32-bit reference, a 32-bit length and a 16-bit modification number.
bool isBlobType(FieldType t) {
    return t == FieldType::Memo || t == FieldType::Binary || t == FieldType::FormattedMemo ||
           t == FieldType::Ole || t == FieldType::Graphic;
}

// Bytes a field of this type takes in a record, or 0 when the descriptor's size byte decides.
int fixedSize(FieldType t) {
    switch (t) {
    case FieldType::Date:
    case FieldType::LongInteger:
    case FieldType::Time:
    case FieldType::AutoIncrement:
        return 4;
    case FieldType::ShortInteger:
        return 2;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return 17;
    default:
        return 0;
    }
}

// The code comes from a header byte and may be any value. The switch has no default, so any code
// that is not one of the listed enumerators falls through to false.
bool isKnownType(unsigned code) {
    switch (static_cast<FieldType>(code)) {
    case FieldType::Alpha:
    case FieldType::Date:
    case FieldType::ShortInteger:
    case FieldType::LongInteger:
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::Binary:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::AutoIncrement:
    case FieldType::Bcd:
    case FieldType::Bytes:
        return true;
    }
    return false;
}

// Record numbers are zero-based inside the engine and shown from 1 in messages.
std::string fieldContext(std::size_t record, const Field& field) {
    return "record " + std::to_string(record + 1) + ", field " + field.name + ": ";
}

// ---- writing -------------------------------------------------------------------------------

void checkWritableField(const Field& f, std::size_t position) {
    const std::string where = "field " + std::to_string(position + 1) + " (" + f.name + ")";
    // The length limit is checked on the Windows-1252 bytes that end up in the header. Names are
    // stored there ended by NUL, so an embedded NUL would cut the name short when it is read back.
    const std::string name = app::utf8ToWindows1252(f.name);
    if (name.empty() || name.size() > kMaxFieldNameLength || name.find('\0') != std::string::npos)
        failTable(where + ": a field name must have 1 to 25 characters");
    bool ok = false;
    switch (f.type) {
    case FieldType::Alpha:
        // The size is written into a single header byte, so alpha sizes stop at 255.
        ok = f.size >= 1 && f.size <= 255;
        break;
    case FieldType::LongInteger:
        ok = f.size == 4;
        break;
    case FieldType::Logical:
        ok = f.size == 1;
        break;
    case FieldType::Graphic:
        // Ten bytes go to the BLOB tail, which leaves a leader of 0 to 240 bytes.
        ok = f.size >= 10 && f.size <= 250;
        break;
    default:
        failTable(where + ": this engine writes only alpha, long integer, logical and graphic "
                          "fields");
    }
    if (!ok)
        failTable(where + ": size " + std::to_string(f.size) + " is not valid for its type");
}

// Writes one value into `out` at `at`. The buffer is already zero-filled, so bytes the value does
// not cover stay zero.
void encodeValue(std::string& out, std::size_t at, const Field& f, const Value& v,
                 std::size_t recordNo, BlobFileBuilder& blobs) {
    const auto typeError = [&](const char* expected) {
        failTable(fieldContext(recordNo, f) + "expected " + expected);
    };
    if (std::holds_alternative<std::monostate>(v)) {
        if (f.required)
            failTable(fieldContext(recordNo, f) + "a value is required");
        return; // NULL is all zero bytes for every type
    }
    switch (f.type) {
    case FieldType::Alpha: {
        const auto* text = std::get_if<std::string>(&v);
        if (!text)
            typeError("text");
        const std::string encoded = app::utf8ToWindows1252(*text);
        // The limit is compared after the conversion to Windows-1252. Shorter text leaves trailing
        // zero bytes, and decodeValue stops reading at the first of them.
        if (encoded.size() > static_cast<std::size_t>(f.size))
            failTable(fieldContext(recordNo, f) + "the text has " + std::to_string(encoded.size()) +
                      " characters, the field holds " + std::to_string(f.size));
        std::copy(encoded.begin(), encoded.end(), out.begin() + static_cast<long>(at));
        return;
    }
    case FieldType::LongInteger: {
        const auto* number = std::get_if<std::int32_t>(&v);
        if (!number)
            typeError("a long integer");
        // Flipping the sign bit of 0x80000000 gives 0, which reads back as NULL. Other values stay
        // distinct: 1 is stored as 80 00 00 01, and -1 as 7F FF FF FF.
        if (*number == std::numeric_limits<std::int32_t>::min())
            failTable(fieldContext(recordNo, f) + "-2147483648 cannot be stored");
        put32be(out, at, static_cast<std::uint32_t>(*number) ^ 0x80000000u);
        return;
    }
    case FieldType::Logical: {
        const auto* flag = std::get_if<bool>(&v);
        if (!flag)
            typeError("true or false");
        // The high bit marks a non-NULL value and bit 0 holds the flag. This keeps 0 free for
        // NULL, and decodeValue masks with 0x7F.
        put8(out, at, *flag ? 0x81 : 0x80);
        return;
    }
    case FieldType::Graphic: {
        const auto* blob = std::get_if<Blob>(&v);
        if (!blob)
            typeError("a BLOB");
        if (blob->empty())
            return; // stored as NULL, like an empty alpha value
        if (blob->size() > std::numeric_limits<std::uint32_t>::max() / 2)
            failTable(fieldContext(recordNo, f) + "the BLOB is too large");
        // For a field of size 50 the leader is 40 bytes, and the tail sits at at+40 to at+49.
        const std::size_t leader = static_cast<std::size_t>(f.size) - 10;
        std::copy_n(blob->begin(), std::min(leader, blob->size()),
                    out.begin() + static_cast<long>(at));
        BlobReference ref;
        ref.length = static_cast<std::uint32_t>(blob->size());
        // A BLOB no longer than the leader lives entirely in the record: for a 40-byte leader, a
        // 30-byte BLOB gets reference 0, modification 0 and length 30. A 100-byte BLOB takes all
        // three values from add().
        if (blob->size() > leader)
            ref = blobs.add(*blob); // the whole BLOB goes to the .MB, the leader is a copy
        put32le(out, at + leader, ref.reference);
        put32le(out, at + leader + 4, ref.length);
        put16le(out, at + leader + 8, ref.modification);
        return;
    }
    default:
        break;
    }
}

// ---- reading -------------------------------------------------------------------------------

struct Header {
    // Values that decodeHeader pulls out of the header for forEachRecord and decodeValue. Block
    // numbers are 1-based, and 0 means that there is no block.
    std::size_t recordSize = 0;
    std::size_t headerSize = 0;
    std::size_t blockSize = 0;
    std::uint32_t recordCount = 0;
    unsigned fileBlocks = 0;
    unsigned firstBlock = 0;
    std::vector<Field> fields;
};

// Validates the fixed part of the header, then the variable part. It reads the two-byte
// descriptors, skips the name pointers and the table name, and reads the NUL-terminated field
// names. All reads of the variable part go through `header`, which is cut to headerSize.
Header decodeHeader(std::string_view db) {
    // Every fixed field read below lies within the first 0x58 bytes, so this single check covers
    // all of them.
    if (db.size() < kOldVariablePartStart)
        failTable("the table is truncated: it holds only " + std::to_string(db.size()) +
                  " bytes, less than a table header");
    Header h;
    h.recordSize = u16le(db, 0x00);
    h.headerSize = u16le(db, 0x02);
    const unsigned fileType = u8(db, 0x04);
    const unsigned blockKiB = u8(db, 0x05);
    h.recordCount = u32le(db, 0x06);
    h.fileBlocks = u16le(db, 0x0C);
    h.firstBlock = u16le(db, 0x0E);
    const unsigned fieldCount = u16le(db, 0x21);
    const unsigned version = u8(db, 0x39);

    if (fileType != 0 && fileType != 2)
        failTable("wrong header: file type " + std::to_string(fileType) +
                  " is not a Paradox data table");
    if (version < 3 || version > kVersion7)
        failTable("wrong header: unknown file version " + halvane::bytes::hexNumber(version));
    if (blockKiB < 1 || blockKiB > 32)
        failTable("wrong header: block size code " + std::to_string(blockKiB) + " is not valid");
    // Block size code 4 gives 4096 bytes.
    h.blockSize = std::size_t{blockKiB} * 1024;
    if (fieldCount == 0)
        failTable("wrong header: the table declares no field");
    // One record plus the 6-byte block header must fit in a block, or forEachRecord could not hold
    // even one record per block.
    if (h.recordSize == 0 || h.recordSize + kBlockHeader > h.blockSize)
        failTable("wrong header: record size " + std::to_string(h.recordSize) +
                  " does not fit a block of " + std::to_string(h.blockSize) + " bytes");
    if (h.headerSize < kOldVariablePartStart)
        failTable("wrong header: header size " + std::to_string(h.headerSize) + " is too small");
    if (h.headerSize > db.size())
        failTable("the table is truncated: its header needs " + std::to_string(h.headerSize) +
                  " bytes, the file holds " + std::to_string(db.size()));

    const std::string_view header = db.substr(0, h.headerSize);
    // From here on, `pos` only moves forward, and need() checks it against the header before each
    // run of reads.
    std::size_t pos = version >= 5 ? kVariablePartStart : kOldVariablePartStart;
    const auto need = [&](std::size_t bytes, const char* what) {
        if (pos + bytes > header.size())
            failTable(std::string("wrong header: the ") + what + " run past the header");
    };
    need(2 * std::size_t{fieldCount}, "field descriptors");
    std::size_t total = 0;
    for (unsigned i = 0; i < fieldCount; ++i) {
        Field f;
        const unsigned code = u8(header, pos + 2 * i);
        const unsigned sizeByte = u8(header, pos + 2 * i + 1);
        if (!isKnownType(code))
            failTable("wrong header: field " + std::to_string(i + 1) + " has unknown type " +
                      halvane::bytes::hexNumber(code));
        f.type = static_cast<FieldType>(code);
        const int fixed = fixedSize(f.type);
        // BCD is always taken as 17 bytes, whatever the size byte says. Other fixed types must
        // state their exact size, BLOB types need at least 10 bytes for the tail, and the
        // remaining types need at least 1 byte.
        f.size = fixed != 0 && f.type == FieldType::Bcd ? fixed : static_cast<int>(sizeByte);
        const bool sizeOk = f.type == FieldType::Bcd ? true
                            : fixed != 0             ? f.size == fixed
                            : isBlobType(f.type)     ? f.size >= 10
                                                     : f.size >= 1;
        if (!sizeOk)
            failTable("wrong header: field " + std::to_string(i + 1) + " has size " +
                      std::to_string(sizeByte) + ", not valid for its type");
        total += static_cast<std::size_t>(f.size);
        h.fields.push_back(std::move(f));
    }
    // The sizes must add up to the record size. Otherwise the field slices in decodeOrThrow and
    // blobExtentOrThrow could run past the record.
    if (total != h.recordSize)
        failTable("wrong header: the fields take " + std::to_string(total) +
                  " bytes but the record size is " + std::to_string(h.recordSize));
    pos += 2 * std::size_t{fieldCount};
    const std::size_t tableNameSize = version >= kVersion7 ? kTableNameSizeV7 : kTableNameSizeOld;
    // Skips the 4-byte table-name pointer, one 4-byte name pointer per field and the table-name
    // area, the same layout encodeOrThrow writes. The pointer values themselves are never used.
    need(4 + 4 * std::size_t{fieldCount} + tableNameSize, "field name table");
    pos += 4 + 4 * std::size_t{fieldCount} + tableNameSize;
    for (auto& f : h.fields) {
        // The names are read one after another, each ended by NUL.
        const std::size_t end = header.find('\0', pos);
        if (end == std::string_view::npos)
            failTable("wrong header: the field names run past the header");
        f.name = app::windows1252ToUtf8(header.substr(pos, end - pos));
        pos = end + 1;
    }
    return h;
}

// `raw` is exactly the field's slice of the record. blobHeaderChecked is shared by all calls made
// during one decode.
Value decodeValue(std::string_view raw, const Field& f, std::size_t recordNo,
                  std::optional<std::string_view> mb, bool& blobHeaderChecked) {
    const bool allZero = std::all_of(raw.begin(), raw.end(), [](char c) { return c == 0; });
    switch (f.type) {
    case FieldType::Alpha:
        // The text ends at the first NUL. An all-zero alpha field therefore gives the conversion
        // of an empty string, not monostate.
        return app::windows1252ToUtf8(raw.substr(0, raw.find('\0')));
    case FieldType::LongInteger:
    case FieldType::AutoIncrement:
        if (allZero)
            return std::monostate{};
        // This undoes the encoder's sign-bit flip: bytes 80 00 00 05 give 5, and 7F FF FF FF gives
        // -1.
        return static_cast<std::int32_t>(u32be(raw, 0) ^ 0x80000000u);
    case FieldType::ShortInteger:
        if (allZero)
            return std::monostate{};
        // The same flip on 16 bits: 0x8005 gives 5 and 0x7FFF gives -1.
        return static_cast<std::int32_t>(static_cast<std::int16_t>(
            static_cast<std::uint16_t>(((u8(raw, 0) << 8) | u8(raw, 1)) ^ 0x8000)));
    case FieldType::Logical:
        if (allZero)
            return std::monostate{};
        return (u8(raw, 0) & 0x7F) != 0;
    default:
        break;
    }
    // The remaining non-BLOB types, such as dates and numbers, are not converted and come back as
    // monostate.
    if (!isBlobType(f.type))
        return std::monostate{};
    // decodeHeader only accepts BLOB fields of at least 10 bytes, so this subtraction cannot
    // underflow.
    const std::size_t leader = raw.size() - 10;
    const std::uint32_t reference = u32le(raw, leader);
    const std::uint32_t length = u32le(raw, leader + 4);
    if (length == 0)
        return std::monostate{};
    // A length no larger than the leader means the whole value sits in the record, and the .MB is
    // not touched.
    if (length <= leader) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(raw.data());
        return Blob(begin, begin + length);
    }
    if (!mb)
        throw FormatError(FilePart::Blob, fieldContext(recordNo, f) +
                                              "the BLOB file is missing but the table keeps "
                                              "a BLOB of " +
                                              std::to_string(length) + " bytes in it");
    try {
        // The .MB header is checked only once per decode, on the first BLOB that points into the
        // file.
        if (!blobHeaderChecked) {
            checkBlobFileHeader(*mb);
            blobHeaderChecked = true;
        }
        return readBlobFromFile(*mb, reference, length);
    } catch (const FormatError& e) {
        // The message is prefixed with the record and field, and the error stays tagged with
        // FilePart::Blob.
        throw FormatError(FilePart::Blob, fieldContext(recordNo, f) + e.what());
    }
}

// Builds both files in one pass. The header size, records per block and block count are derived
// first, because the buffer is sized once and then written in place.
EncodedTable encodeOrThrow(const Table& table, std::string_view tableName, int blockKiB) {
    const std::size_t n = table.fields.size();
    if (n == 0 || n > 255)
        failTable("a table needs 1 to 255 fields");
    if (blockKiB < 1 || blockKiB > 32)
        failTable("block size code " + std::to_string(blockKiB) + " is not valid");
    std::size_t recordSize = 0;
    std::size_t nameBytes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        checkWritableField(table.fields[i], i);
        recordSize += static_cast<std::size_t>(table.fields[i].size);
        nameBytes += app::utf8ToWindows1252(table.fields[i].name).size() + 1;
    }
    const std::size_t blockSize = static_cast<std::size_t>(blockKiB) * 1024;
    if (recordSize + kBlockHeader > blockSize)
        failTable("records of " + std::to_string(recordSize) + " bytes do not fit blocks of " +
                  std::to_string(blockSize) + " bytes");
    // With 4096-byte blocks and 100-byte records, (4096 - 6) / 100 = 40 records fit in a block, so
    // 85 records need 3 blocks. Because the count is rounded up, every block holds at least one
    // record.
    const std::size_t perBlock = (blockSize - kBlockHeader) / recordSize;
    const std::size_t recordCount = table.records.size();
    const std::size_t blockCount = (recordCount + perBlock - 1) / perBlock;
    // Block numbers are written into 16-bit fields.
    if (blockCount > 0xFFFF)
        failTable("too many records for one table");

    // Per field, the variable part holds a 2-byte descriptor, a 4-byte name pointer and a 2-byte
    // field number, hence 8n. Then come the 4-byte table-name pointer, the table-name area, the
    // names with their NULs and the sort-order name, whose sizeof counts its terminator.
    const std::size_t realHeaderSize =
        kVariablePartStart + 8 * n + 4 + kTableNameSizeV7 + nameBytes + sizeof kSortOrderName;
    const std::size_t headerSize = (realHeaderSize + kHeaderUnit - 1) / kHeaderUnit * kHeaderUnit;
    if (headerSize > 0xFFFF)
        failTable("the field list is too long");

    EncodedTable out;
    std::string& db = out.db;
    // Every byte that is not written below stays zero. This gives NUL terminators, padding and
    // NULL values without any extra writes.
    db.assign(headerSize + blockCount * blockSize, '\0');
    put16le(db, 0x00, static_cast<unsigned>(recordSize));
    put16le(db, 0x02, static_cast<unsigned>(headerSize));
    put8(db, 0x04, 2); // non-indexed table
    put8(db, 0x05, static_cast<unsigned>(blockKiB));
    put32le(db, 0x06, static_cast<std::uint32_t>(recordCount));
    put16le(db, 0x0A, static_cast<unsigned>(blockCount));
    put16le(db, 0x0C, static_cast<unsigned>(blockCount));
    // An empty table gets first block 0. forEachRecord accepts that only when the record count is
    // 0.
    put16le(db, 0x0E, blockCount > 0 ? 1 : 0);
    put16le(db, 0x10, static_cast<unsigned>(blockCount));
    put16le(db, 0x21, static_cast<unsigned>(n));
    put32le(db, 0x25, 0xFF00FF00u); // encryption is told at 0x5C
    put8(db, 0x29, kSortOrderId);
    put8(db, 0x2D, 2);
    put8(db, 0x2E, 1);
    // 0x30 receives the position where the table-name pointer is written, just after the
    // descriptors; 0x34 receives the start of the descriptors.
    put32le(db, 0x30, static_cast<std::uint32_t>(kVariablePartStart + 2 * n));
    put32le(db, 0x34, static_cast<std::uint32_t>(kVariablePartStart));
    put8(db, 0x39, kVersion7);
    put16le(db, 0x3A, static_cast<unsigned>(blockCount));
    put8(db, 0x3E, 0x1F);
    put8(db, 0x3F, 0x0F);
    // The unrounded header size is stored here, while 0x02 holds the rounded one.
    put16le(db, 0x51, static_cast<unsigned>(realHeaderSize));
    put8(db, 0x56, 0x20);
    put16le(db, 0x58, 0x0100 | kVersion7);
    put16le(db, 0x5A, 0x0100 | kVersion7);
    put16le(db, 0x64, static_cast<unsigned>(n + 1));
    put16le(db, 0x66, static_cast<unsigned>(0x20 + 6 * n + 4 + kTableNameSizeV7 + nameBytes));
    put16le(db, 0x6A, kCodePage);
    put8(db, 0x6C, 1);
    put8(db, 0x6D, 1);
    put16le(db, 0x6E, static_cast<unsigned>(0x18 + 8 * n + 4 + kTableNameSizeV7 + nameBytes + 8));

    std::size_t pos = kVariablePartStart;
    for (const auto& f : table.fields) {
        put8(db, pos++, static_cast<unsigned>(f.type));
        put8(db, pos++, static_cast<unsigned>(f.size));
    }
    // The table name follows the table-name pointer and the n name pointers.
    const std::size_t tableNameAt = pos + 4 + 4 * n;
    put32le(db, pos, static_cast<std::uint32_t>(tableNameAt));
    pos += 4;
    std::size_t nameAt = tableNameAt + kTableNameSizeV7;
    for (const auto& f : table.fields) {
        put32le(db, pos, static_cast<std::uint32_t>(nameAt));
        pos += 4;
        // Each name offset advances by the Windows-1252 length plus its NUL, which keeps the
        // pointers in step with the copy loop below.
        nameAt += app::utf8ToWindows1252(f.name).size() + 1;
    }
    std::string storedTableName = app::utf8ToWindows1252(tableName);
    // The name is cut at any NUL and to at most 260 bytes, so at least one zero byte ends it
    // inside the 261-byte area.
    storedTableName =
        storedTableName.substr(0, std::min(storedTableName.find('\0'), kTableNameSizeV7 - 1));
    std::copy(storedTableName.begin(), storedTableName.end(), db.begin() + static_cast<long>(pos));
    pos += kTableNameSizeV7;
    for (const auto& f : table.fields) {
        const std::string name = app::utf8ToWindows1252(f.name);
        std::copy(name.begin(), name.end(), db.begin() + static_cast<long>(pos));
        // The +1 skips over a byte that is already zero, which becomes the name's terminator.
        pos += name.size() + 1;
    }
    for (std::size_t i = 0; i < n; ++i, pos += 2)
        put16le(db, pos, static_cast<unsigned>(i + 1));
    // Only the characters are copied. The terminator is the zero byte that follows, and it is
    // counted in realHeaderSize.
    std::copy_n(kSortOrderName, sizeof kSortOrderName - 1, db.begin() + static_cast<long>(pos));

    BlobFileBuilder blobs;
    for (std::size_t b = 0; b < blockCount; ++b) {
        const std::size_t blockAt = headerSize + b * blockSize;
        const std::size_t first = b * perBlock;
        const std::size_t count = std::min(perBlock, recordCount - first);
        // The next block is numbered b + 2 because block numbers are 1-based. The last block
        // stores 0, which ends forEachRecord's walk.
        put16le(db, blockAt, b + 1 < blockCount ? static_cast<unsigned>(b + 2) : 0);
        put16le(db, blockAt + 2, static_cast<unsigned>(b));
        // This is the offset of the last record within the block: 3 records of 100 bytes give 200,
        // and the reader turns that back into 200 / 100 + 1 = 3.
        put16le(db, blockAt + 4, static_cast<unsigned>((count - 1) * recordSize));
        for (std::size_t r = 0; r < count; ++r) {
            const Record& record = table.records[first + r];
            // A short or long record is refused before any of its values are written, though
            // earlier records are already in the buffer.
            if (record.size() != n)
                failTable("record " + std::to_string(first + r + 1) + " has " +
                          std::to_string(record.size()) + " values for " + std::to_string(n) +
                          " fields");
            std::size_t at = blockAt + kBlockHeader + r * recordSize;
            for (std::size_t i = 0; i < n; ++i) {
                encodeValue(db, at, table.fields[i], record[i], first + r, blobs);
                at += static_cast<std::size_t>(table.fields[i].size);
            }
        }
    }
    // finish() is called even when no BLOB was added, so mb is always returned.
    out.mb = blobs.finish();
    return out;
}

// Walks the chain of data blocks of a table whose header is `h` and hands every record's bytes,
// in table order, to `visit(recordNumber, bytes)`. Throws FormatError(FilePart::Table) for a
// truncated file or a damaged chain.
template <class Visit> void forEachRecord(std::string_view db, const Header& h, Visit&& visit) {
    // All the blocks the header announces must be present before any are read. After this, every
    // block number from 1 to fileBlocks can be read without further bounds checks.
    const std::size_t needed = h.headerSize + std::size_t{h.fileBlocks} * h.blockSize;
    if (db.size() < needed)
        failTable("the table is truncated: its header announces " + std::to_string(h.fileBlocks) +
                  " blocks (" + std::to_string(needed) + " bytes), the file holds " +
                  std::to_string(db.size()) + " bytes");
    if (h.recordCount > 0 && h.firstBlock == 0)
        failTable("wrong header: " + std::to_string(h.recordCount) +
                  " records but no first data block");

    // The vector is indexed by 1-based block number, so index 0 goes unused. A block reached twice
    // means the chain loops.
    std::vector<bool> visited(std::size_t{h.fileBlocks} + 1, false);
    std::size_t records = 0;
    for (unsigned block = h.firstBlock; block != 0;) {
        if (block > h.fileBlocks)
            failTable("the chain of data blocks points to block " + std::to_string(block) + " of " +
                      std::to_string(h.fileBlocks));
        if (visited[block])
            failTable("the chain of data blocks loops at block " + std::to_string(block));
        visited[block] = true;
        const std::size_t at = h.headerSize + (std::size_t{block} - 1) * h.blockSize;
        const unsigned next = u16le(db, at);
        // The offset is read as signed. A negative value, such as 0xFFFF (which reads as -1),
        // marks an empty block with no records.
        const auto last = static_cast<std::int16_t>(u16le(db, at + 4));
        std::size_t count = 0;
        if (last >= 0) {
            // With 100-byte records and 4096-byte blocks, an offset of 200 means 3 records. An
            // offset of 4000 is refused because 6 + 4000 + 100 is more than 4096.
            if (static_cast<std::size_t>(last) % h.recordSize != 0 ||
                kBlockHeader + static_cast<std::size_t>(last) + h.recordSize > h.blockSize)
                failTable("data block " + std::to_string(block) + " has a damaged record count (" +
                          std::to_string(last) + ")");
            count = static_cast<std::size_t>(last) / h.recordSize + 1;
        }
        // This is checked before visiting, so visit is never called for records beyond the
        // announced count.
        if (records + count > h.recordCount)
            failTable("the data blocks hold more records than the " +
                      std::to_string(h.recordCount) + " the header announces");
        for (std::size_t r = 0; r < count; ++r, ++records)
            visit(records, db.substr(at + kBlockHeader + r * h.recordSize, h.recordSize));
        block = next;
    }
    if (records != h.recordCount)
        failTable("the header announces " + std::to_string(h.recordCount) +
                  " records but the data blocks hold " + std::to_string(records));
}

// Only the header size at 0x02, the block count at 0x0C and the block size code at 0x05 are read.
// For example, 0x1000 + 3 × 4 × 1024 = 16384 bytes.
std::size_t announcedSizeOrThrow(std::string_view prefix) {
    if (prefix.size() < kTableSizePrefix)
        failTable("the table is truncated: it holds only " + std::to_string(prefix.size()) +
                  " bytes, less than a table header");
    const unsigned blockKiB = u8(prefix, 0x05);
    if (blockKiB < 1 || blockKiB > 32)
        failTable("wrong header: block size code " + std::to_string(blockKiB) + " is not valid");
    return std::size_t{u16le(prefix, 0x02)} +
           std::size_t{u16le(prefix, 0x0C)} * std::size_t{blockKiB} * 1024;
}

// Returns the end of the furthest .MB area that any record points into. A reference whose low byte
// is 0xFF owns a block of length + 9 bytes, rounded up to whole chunks, so 5000 bytes gives 8192.
// Other references take one chunk. The result stays 0 when every BLOB fits in its record.
std::uint64_t blobExtentOrThrow(std::string_view db) {
    const Header h = decodeHeader(db);
    std::uint64_t extent = 0;
    forEachRecord(db, h, [&](std::size_t, std::string_view record) {
        std::size_t fieldAt = 0;
        for (const auto& f : h.fields) {
            const std::string_view raw = record.substr(fieldAt, static_cast<std::size_t>(f.size));
            fieldAt += static_cast<std::size_t>(f.size);
            if (!isBlobType(f.type))
                continue;
            const std::size_t leader = raw.size() - 10;
            const std::uint32_t reference = u32le(raw, leader);
            const std::uint64_t length = u32le(raw, leader + 4);
            if (length <= leader)
                continue; // kept in the record itself
            // Clearing the low byte leaves the offset of the chunk.
            const std::uint64_t offset = reference & ~std::uint32_t{0xFF};
            const std::uint64_t block =
                (reference & 0xFF) == 0xFF
                    ? (9 + length + kBlobChunkSize - 1) / kBlobChunkSize * kBlobChunkSize
                    : kBlobChunkSize;
            // Any BLOB stored in the file means the file needs at least its header chunk.
            extent = std::max({extent, offset + block, std::uint64_t{kBlobChunkSize}});
        }
    });
    return extent;
}

// Each record is decoded field by field, in header order, and the table keeps the fields exactly
// as decodeHeader read them.
Table decodeOrThrow(std::string_view db, std::optional<std::string_view> mb) {
    const Header h = decodeHeader(db);
    Table table;
    table.fields = h.fields;
    bool blobHeaderChecked = false;
    forEachRecord(db, h, [&](std::size_t recordNo, std::string_view raw) {
        Record record;
        record.reserve(h.fields.size());
        std::size_t fieldAt = 0;
        for (const auto& f : h.fields) {
            record.push_back(decodeValue(raw.substr(fieldAt, static_cast<std::size_t>(f.size)), f,
                                         recordNo, mb, blobHeaderChecked));
            fieldAt += static_cast<std::size_t>(f.size);
        }
        table.records.push_back(std::move(record));
    });
    return table;
}

// FilePart decides which file name is reported. A BLOB failure counts as NotFound when no .MB was
// given and as Damaged otherwise.
Error formatError(const FormatError& e, const std::string& tableFile, const std::string& blobFile,
                  bool blobGiven) {
    if (e.part() == FilePart::Table)
        return {ErrorKind::Damaged, tableFile, e.what()};
    return {blobGiven ? ErrorKind::Damaged : ErrorKind::NotFound, blobFile, e.what()};
}

} // namespace

Result<EncodedTable> encodeTable(const Table& table, std::string_view tableName, int blockKiB) {
    try {
        return encodeOrThrow(table, tableName, blockKiB);
    } catch (const FormatError& e) {
        // Every encoding failure, whichever file part it concerns, is reported as RefusedInput
        // against tableName.
        return Error{ErrorKind::RefusedInput, std::string(tableName), e.what()};
    }
}

Result<std::size_t> announcedTableSize(std::string_view prefix) {
    try {
        return announcedSizeOrThrow(prefix);
    } catch (const FormatError& e) {
        return formatError(e, "table", "BLOB file", false);
    }
}

Result<std::uint64_t> blobFileExtent(std::string_view db) {
    try {
        return blobExtentOrThrow(db);
    } catch (const FormatError& e) {
        return formatError(e, "table", "BLOB file", false);
    }
}

Result<Table> decodeTable(std::string_view db, std::optional<std::string_view> mb,
                          const std::string& tableFile, const std::string& blobFile) {
    try {
        return decodeOrThrow(db, mb);
    } catch (const FormatError& e) {
        return formatError(e, tableFile, blobFile, mb.has_value());
    }
}

// A linear, case-insensitive search that returns the first match, or -1 when no field has that
// name.
int Table::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (app::equalsIgnoreCase(fields[i].name, name))
            return static_cast<int>(i);
    return -1;
}

} // namespace halvane::program::paradox
