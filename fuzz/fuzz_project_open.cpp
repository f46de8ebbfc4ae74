// Project tables come from other machines and older installations: whatever records a table
// holds, mapping them onto a program must end in a program or a clear error, never a crash.
// The input is split into the .DB image and the BLOB image at its first 0xFF 0xFE 0xFD 0xFC.

#include "core/program/ProjectFiles.h"
#include "core/program/ProjectTable.h"
#include "core/services/AppContext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find("\xFF\xFE\xFD\xFC");
    const std::string_view db = bytes.substr(0, split);
    const std::optional<std::string_view> mb =
        split == std::string_view::npos ? std::nullopt : std::optional(bytes.substr(split + 4));
    auto read = halvane::program::decodeProjectTable(db, mb);
    if (!read.ok())
        return 0;

    static halvane::app::VirtualClock clock;
    static halvane::services::AppContext context("/nonexistent-halvane-fuzz", clock);
    const auto reading = halvane::program::mapProjectRecords(
        context, halvane::program::DisplayProgram(halvane::program::kNormalProgram),
        std::move(*read), "fuzz.db");
    if (!reading.ok() && reading.error().message.empty())
        __builtin_trap();
    return 0;
}
