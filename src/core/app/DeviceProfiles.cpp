/*
 * Keeps one profile file per sign in a single folder, listing names from the folder sorted by file
 * name. Lookups, reads, writes and deletes go through profilePath, which refuses names that could
 * leave the folder. Only add creates a profile, and only after checkSignAddress accepts the
 * serial; writeUsing and remove work on existing files. The using flag is read and written through
 * IniFile.
 */
#include "core/app/DeviceProfiles.h"

#include "core/app/AppMessages.h"
#include "core/app/AtomicFile.h"
#include "core/app/IniFile.h"

#include <algorithm>

namespace halvane::app {
namespace fs = std::filesystem;

namespace {

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isProfileFile(const fs::directory_entry& entry) {
    std::error_code ec;
    // "A.INI" counts as well as "a.ini"; folders and other non-files are skipped.
    return entry.is_regular_file(ec) && equalsIgnoreCase(entry.path().extension().string(), ".ini");
}

// Names as they come from the folder listing or from a caller: never a path.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::vector<fs::path> profileFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing or unreadable folder ends the listing with what was gathered so far, often
    // nothing.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (isProfileFile(*it))
            files.push_back(it->path());
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return files;
}

} // namespace

Result<void> checkSignAddress(std::string_view serial) {
    const std::string shown(serial);
    if (serial.size() != 10)
        return keyedError(ErrorKind::RefusedInput, {}, messages::kSignSerialLength, {shown});
    for (std::size_t i = 0; i < serial.size(); ++i) {
        // Index 5 is the sixth character; errors report i + 1, so "LD010+0001" fails at character
        // 6 as a missing dash.
        const bool ok = i == 5 ? serial[i] == '-' : isAsciiAlnum(serial[i]);
        if (!ok)
            return keyedError(ErrorKind::RefusedInput, {},
                              i == 5 ? messages::kSignSerialDash : messages::kSignSerialCharacter,
                              {shown, std::to_string(i + 1)});
    }
    return {};
}

std::vector<std::string> DeviceProfiles::list() const {
    std::vector<std::string> serials;
    for (const fs::path& file : profileFiles(folder_))
        serials.push_back(file.stem().string().substr(0, 10));
    return serials;
}

std::optional<fs::path> DeviceProfiles::profilePath(std::string_view serial) const {
    if (!isPlainName(serial))
        return std::nullopt;
    for (const fs::path& file : profileFiles(folder_))
        if (file.stem().string().substr(0, 10) == serial)
            return file;
    return folder_ / (std::string(serial) + ".ini");
}

bool DeviceProfiles::readUsing(std::string_view serial) const {
    const auto path = profilePath(serial);
    // False for a refused name; otherwise the key's value, with false as the default.
    return path && IniFile(*path).readBool("system", "using", false);
}

bool DeviceProfiles::exists(std::string_view serial) const {
    const auto serials = list();
    return std::find(serials.begin(), serials.end(), serial) != serials.end();
}

Result<void> DeviceProfiles::writeUsing(std::string_view serial, bool isUsing) {
    const auto path = profilePath(serial);
    if (!path)
        return keyedError(ErrorKind::RefusedInput, {}, messages::kProfileBadName,
                          {std::string(serial)});
    if (!exists(serial))
        return keyedError(ErrorKind::NotFound, path->string(), messages::kProfileMissing,
                          {std::string(serial), folder_.string()});
    return IniFile(*path).writeBool("system", "using", isUsing);
}

Result<void> DeviceProfiles::remove(std::string_view serial) {
    const auto path = profilePath(serial);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec))
        return keyedError(ErrorKind::NotFound, path ? path->string() : std::string(),
                          messages::kProfileMissingToDelete,
                          {std::string(serial), folder_.string()});
    // fs::remove returns false without an error when the file is already gone, which gets the
    // message without a cause.
    if (!fs::remove(*path, ec) || ec)
        return ec ? keyedError(writeErrorKind(ec), path->string(), messages::kFileDeleteFailed,
                               {path->string(), ec.message()})
                  : keyedError(ErrorKind::Io, path->string(), messages::kFileDeleteRefused,
                               {path->string()});
    return {};
}

Result<void> DeviceProfiles::add(std::string_view serial) {
    if (auto checked = checkSignAddress(serial); !checked)
        return checked;
    if (exists(serial))
        return keyedError(ErrorKind::RefusedInput, profilePath(serial)->string(),
                          messages::kProfileExists, {std::string(serial)});
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec)
        return keyedError(writeErrorKind(ec), folder_.string(),
                          messages::kProfileFolderCannotCreate, {folder_.string(), ec.message()});
    // The exact name <serial>.ini is written, since exists() above has ruled out any longer file
    // for this serial; create_directories reports no error for a folder that already exists.
    return IniFile(folder_ / (std::string(serial) + ".ini")).writeBool("system", "using", false);
}

bool DeviceProfiles::anyFPProfile() const {
    const auto serials = list();
    // rfind from position 0 is a case-sensitive starts-with test, so "fp" does not count.
    return std::any_of(serials.begin(), serials.end(),
                       [](const std::string& s) { return s.rfind("FP", 0) == 0; });
}

} // namespace halvane::app
