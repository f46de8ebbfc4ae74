#pragma once
// The kind of a failure to read or write a file of this folder's formats, for the Errors its
// functions return.

#include "core/Result.h"
#include "core/app/AtomicFile.h"

#include <filesystem>
#include <system_error>

namespace halvane::program {

// The kind of a failed file operation from its error code.
inline ErrorKind fileErrorKind(const std::error_code& ec, bool writing) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return ErrorKind::NotFound;
    if (ec == std::errc::read_only_file_system)
        return ErrorKind::ReadOnly;
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return writing ? ErrorKind::ReadOnly : ErrorKind::Denied;
    if (ec == std::errc::device_or_resource_busy || ec == std::errc::text_file_busy)
        return ErrorKind::Busy;
    return ErrorKind::Io;
}

// The kind of a failure to write `target` known only by its message: NotFound when its folder
// is missing, ReadOnly when the folder or the file cannot be written, Io otherwise.
inline ErrorKind writeFailureKind(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return ErrorKind::NotFound;
    if (app::hasReadOnlyAttribute(folder) || app::hasReadOnlyAttribute(target))
        return ErrorKind::ReadOnly;
    return ErrorKind::Io;
}

} // namespace halvane::program