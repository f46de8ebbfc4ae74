/*
 * Builds zip archives for tests from entries recorded by chained calls: files, folders, symlinks
 * and zero-filled members of a given size. writeTo either assembles stored members by hand, when
 * writtenByHand was called, or hands the entries to libzip. On the libzip path, zero members are
 * streamed from a callback rather than a buffer. bytes returns the same archive as a string, going
 * through a temporary file on the libzip path.
 */
#include "support/ZipBuilder.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace halvane::test {
namespace {

struct ZeroState {
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

// A libzip source callback that yields state->size zero bytes without allocating them. It owns the
// ZeroState and deletes it on ZIP_SOURCE_FREE. OPEN rewinds, so a second read starts over.
// Example: with size 10, position 8 and length 4, READ gives n = 2, and the next READ returns 0 to
// mark the end.
zip_int64_t zeroSource(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* state = static_cast<ZeroState*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        state->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::uint64_t n = std::min<std::uint64_t>(length, state->size - state->position);
        std::memset(data, 0, n);
        state->position += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = state->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        delete state;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return -1;
    }
}

// Bitwise CRC-32 as zip uses it: reflected polynomial 0xEDB88320, starting at all ones and
// inverted at the end. The term 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in without a branch.
std::uint32_t crc32Of(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the lowest byte first, as zip headers are laid out: 0x0800 over two bytes gives 0x00,
// then 0x08.
void putLittleEndian(std::string& out, std::uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Throws with libzip's message for the archive's last error.
void check(bool ok, zip_t* archive, const std::string& what) {
    if (!ok)
        throw std::runtime_error(what + ": " + zip_strerror(archive));
}

} // namespace

ZipBuilder& ZipBuilder::file(std::string name, std::string content) {
    entries_.push_back({Kind::File, std::move(name), std::move(content), 0});
    return *this;
}
ZipBuilder& ZipBuilder::directory(std::string name) {
    entries_.push_back({Kind::Directory, std::move(name), {}, 0});
    return *this;
}
ZipBuilder& ZipBuilder::symlink(std::string name, std::string target) {
    entries_.push_back({Kind::Symlink, std::move(name), std::move(target), 0});
    return *this;
}
ZipBuilder& ZipBuilder::zeros(std::string name, std::uint64_t size) {
    entries_.push_back({Kind::Zeros, std::move(name), {}, size});
    return *this;
}

// Makes both writeTo and bytes use handWrittenBytes.
ZipBuilder& ZipBuilder::writtenByHand() {
    byHand_ = true;
    return *this;
}

// Local headers with their data, then the central directory and its end record (ZIP
// application note, sections 4.3.7, 4.3.12 and 4.3.16), every member stored.
std::string ZipBuilder::handWrittenBytes() const {
    constexpr std::uint32_t kUtf8Names = 0x0800;
    constexpr std::uint32_t kDosDate1980 = 0x0021;
    std::string body;
    std::string directory;
    for (const auto& entry : entries_) {
        // Symlinks and zero members are refused before any of their bytes are written.
        if (entry.kind != Kind::File && entry.kind != Kind::Directory)
            throw std::logic_error("a hand-written archive holds only files and folders");
        // The local header's offset is taken before the header is written, and the central entry
        // points back to it.
        const std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        const std::uint32_t crc = crc32Of(entry.content);
        const auto size = static_cast<std::uint32_t>(entry.content.size());
        const auto nameLength = static_cast<std::uint32_t>(entry.name.size());

        putLittleEndian(body, 0x04034b50, 4);
        putLittleEndian(body, 20, 2); // version needed
        putLittleEndian(body, kUtf8Names, 2);
        putLittleEndian(body, 0, 2); // stored
        putLittleEndian(body, 0, 2); // time
        putLittleEndian(body, kDosDate1980, 2);
        putLittleEndian(body, crc, 4);
        putLittleEndian(body, size, 4);
        // The compressed and uncompressed sizes are equal because every member is stored.
        putLittleEndian(body, size, 4);
        putLittleEndian(body, nameLength, 2);
        putLittleEndian(body, 0, 2); // extra field
        body += entry.name;
        body += entry.content;

        putLittleEndian(directory, 0x02014b50, 4);
        putLittleEndian(directory, 20, 2); // made by: MS-DOS attributes
        putLittleEndian(directory, 20, 2);
        putLittleEndian(directory, kUtf8Names, 2);
        putLittleEndian(directory, 0, 2);
        putLittleEndian(directory, 0, 2);
        putLittleEndian(directory, kDosDate1980, 2);
        putLittleEndian(directory, crc, 4);
        putLittleEndian(directory, size, 4);
        putLittleEndian(directory, size, 4);
        putLittleEndian(directory, nameLength, 2);
        putLittleEndian(directory, 0, 2); // extra field
        putLittleEndian(directory, 0, 2); // comment
        putLittleEndian(directory, 0, 2); // disk
        putLittleEndian(directory, 0, 2); // internal attributes
        // 0x10 is the MS-DOS directory attribute. No slash is added to folder names, so the caller
        // gives any that is needed.
        putLittleEndian(directory, entry.kind == Kind::Directory ? 0x10 : 0, 4);
        putLittleEndian(directory, offset, 4);
        directory += entry.name;
    }
    const auto count = static_cast<std::uint32_t>(entries_.size());
    // The central directory follows all member data, so its offset is body.size(). Example: one
    // file "a" holding "xy" gives 30+1+2 = 33 body bytes, 46+1 = 47 directory bytes and a 22-byte
    // end record, 102 bytes in all.
    std::string archive = body + directory;
    putLittleEndian(archive, 0x06054b50, 4);
    putLittleEndian(archive, 0, 2);
    putLittleEndian(archive, 0, 2);
    // The entry count is written twice: once for this disk and once for the total.
    putLittleEndian(archive, count, 2);
    putLittleEndian(archive, count, 2);
    putLittleEndian(archive, static_cast<std::uint32_t>(directory.size()), 4);
    putLittleEndian(archive, static_cast<std::uint32_t>(body.size()), 4);
    putLittleEndian(archive, 0, 2); // comment
    return archive;
}

void ZipBuilder::writeTo(const std::filesystem::path& path) const {
    if (byHand_) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string archive = handWrittenBytes();
        out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
        return;
    }
    int code = 0;
    // ZIP_TRUNCATE empties an existing archive at the path instead of adding to it.
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("cannot create " + path.string());
    for (const auto& entry : entries_) {
        if (entry.kind == Kind::Directory) {
            check(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8) >= 0, archive,
                  entry.name);
            continue;
        }
        zip_source_t* source = nullptr;
        if (entry.kind == Kind::Zeros) {
            source = zip_source_function(archive, zeroSource, new ZeroState{entry.size, 0});
        } else if (entry.content.empty()) {
            // libzip takes no ownership of an empty buffer: give it none.
            source = zip_source_buffer(archive, nullptr, 0, 0);
        } else {
            // The buffer must outlive zip_close: copy it into memory owned by libzip.
            void* copy = std::malloc(entry.content.size() + 1);
            std::memcpy(copy, entry.content.data(), entry.content.size());
            source = zip_source_buffer(archive, copy, entry.content.size(), 1);
        }
        check(source != nullptr, archive, entry.name);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            zip_source_free(source);
        check(index >= 0, archive, entry.name);
        if (entry.kind == Kind::Symlink) {
            // The Unix mode 0120777 marks a symbolic link with all permissions. It goes in the
            // high 16 bits of the external attributes, and the entry's content is the link target.
            const zip_uint32_t mode = 0120777u << 16;
            check(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                                   ZIP_OPSYS_UNIX, mode) == 0,
                  archive, entry.name);
        }
    }
    // The archive is written to disk only here. A failed close leaves the handle open, so
    // zip_strerror can still read its error.
    check(zip_close(archive) == 0, archive, "close " + path.string());
}

std::string ZipBuilder::bytes() const {
    if (byHand_)
        return handWrittenBytes();
    // The file name holds this object's address, so builders alive at the same time in one process
    // use different files. The file is removed after reading.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("halvane-zip-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".zip");
    writeTo(path);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::filesystem::remove(path);
    return out.str();
}

} // namespace halvane::test
