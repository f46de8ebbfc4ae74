// Paradox table files (.DB) come from users and other machines: any bytes must give a table or
// a clear error, never a crash.
#include "core/program/ProjectTable.h"
#include "core/program/paradox/ParadoxCodec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The input may carry its BLOB file after a 0xFF 0x4D 0x42 marker.
    const std::size_t split = bytes.find("\xFF"
                                         "MB");
    const std::string_view db = bytes.substr(0, split);
    std::optional<std::string_view> mb;
    if (split != std::string_view::npos)
        mb = bytes.substr(split + 3);
    // Every failure is an Error with a message, never an exception.
    const auto explained = [](const auto& result) {
        if (!result.ok() && result.error().message.empty())
            __builtin_trap();
    };
    explained(halvane::program::paradox::decodeTable(db, mb));
    // What the file reader takes from each file before decoding.
    explained(halvane::program::paradox::announcedTableSize(
        db.substr(0, halvane::program::paradox::kTableSizePrefix)));
    explained(halvane::program::paradox::blobFileExtent(db));
    explained(halvane::program::decodeProjectTable(db, mb));
    return 0;
}
