/*
 * Builds a map from device path to the name of a symlink in a by-id folder, keeping the shortest
 * name when several links lead to one device. portDisplayName looks a port's path up in that map
 * to label it.
 */
#include "core/link/PortNames.h"

#include <system_error>

namespace halvane::link {

namespace fs = std::filesystem;

std::map<std::string, std::string> serialPortNamesById(const fs::path& byIdDir) {
    std::map<std::string, std::string> names;
    std::error_code ec;
    // The non-throwing overload: a folder that cannot be opened gives an empty map.
    fs::directory_iterator it(byIdDir, ec);
    if (ec)
        return names;
    for (const fs::directory_entry& entry : it) {
        std::error_code linkError;
        // Entries that are not links, or whose status cannot be read, are skipped.
        if (!entry.is_symlink(linkError))
            continue;
        fs::path target = fs::read_symlink(entry.path(), linkError);
        if (linkError)
            continue;
        // A relative target is joined to the folder and then normalised. For example,
        // "/dev/serial/by-id" / "../../ttyUSB0" becomes "/dev/ttyUSB0".
        if (target.is_relative())
            target = byIdDir / target;
        const fs::path device = target.lexically_normal();
        const std::string name = entry.path().filename().string();
        // Equal lengths keep the name seen first.
        auto [place, added] = names.emplace(device.string(), name);
        // Several links to one device (if00-port0 and the like): keep the shortest, stable one.
        if (!added && name.size() < place->second.size())
            place->second = name;
    }
    return names;
}

// The lookup is an exact string match, so port.path must be written in the same normalised form as
// the map's keys.
std::string portDisplayName(const platform::SystemPort& port,
                            const std::map<std::string, std::string>& namesById) {
    const auto found = namesById.find(port.path);
    if (found == namesById.end())
        return port.path;
    return found->second + " (" + port.path + ")";
}

} // namespace halvane::link
