// BLOB files (.MB) travel with their tables: whatever their bytes, reading the pictures of a
// well-formed table gives the pictures or a clear error, never a crash.
#include "core/program/ProjectTable.h"
#include "core/program/paradox/ParadoxBlobFile.h"
#include "core/program/paradox/ParadoxCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A project table whose pictures use shared blocks and blocks of their own.
const std::string& tableFile() {
    static const std::string db = [] {
        std::vector<halvane::program::ProjectRecord> rows(3);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].index = std::to_string(i);
            for (std::size_t p = 0; p < halvane::program::kProjectPictureCount; ++p)
                rows[i].pictures[p].assign(p == 3 ? 2500 + i : 20 + 30 * p, 'B');
        }
        return halvane::program::encodeProjectTable(rows, "FUZZ.DB").value().db;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view mb(reinterpret_cast<const char*>(data), size);
    if (const auto read = halvane::program::decodeProjectTable(tableFile(), mb);
        !read.ok() && read.error().message.empty())
        __builtin_trap();
    if (size >= 8) {
        // Any reference and length against the same bytes.
        const std::uint32_t reference = data[0] | (data[1] << 8) | (data[2] << 16) |
                                        (static_cast<std::uint32_t>(data[3]) << 24);
        const std::uint32_t length = data[4] | (data[5] << 8) | (data[6] << 16) |
                                     (static_cast<std::uint32_t>(data[7]) << 24);
        try {
            halvane::program::paradox::readBlobFromFile(mb, reference, length);
        } catch (const halvane::program::paradox::FormatError&) {
        }
    }
    return 0;
}
