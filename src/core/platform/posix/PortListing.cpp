/*
 * Lists serial ports by walking the entries of a sysfs tty class folder, keeping names of the
 * three serial families that end in digits and have a device entry. For each one it reads the
 * driver link and the USB vendor and product ids found above its device. ttyS entries are kept
 * only when their UART type or driver shows real hardware, and the result is sorted by family,
 * then by numeric suffix.
 */
#include "core/platform/PortListing.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace halvane::platform {
namespace {

namespace fs = std::filesystem;

// Reads one line and strips trailing newline, carriage-return and space characters; a missing or
// unreadable file gives an empty string.
std::string firstLineOf(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// 0 ttyUSB, 1 ttyACM, 2 ttyS; -1 for names that are not serial ports.
int familyOf(const std::string& name) {
    if (name.rfind("ttyUSB", 0) == 0)
        return 0;
    if (name.rfind("ttyACM", 0) == 0)
        return 1;
    if (name.rfind("ttyS", 0) == 0)
        return 2;
    return -1;
}

// The number is the trailing run of digits: "ttyUSB12" gives 12, and a name with no trailing digit
// gives -1, which listSystemPorts skips.
long numberOf(const std::string& name) {
    std::size_t i = name.size();
    while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1])))
        --i;
    if (i == name.size())
        return -1;
    return std::stol(name.substr(i));
}

std::string driverOf(const fs::path& ttyEntry) {
    std::error_code ec;
    // The driver is the last component of the driver link's target; a missing link gives an empty
    // string.
    const fs::path link = fs::read_symlink(ttyEntry / "device" / "driver", ec);
    return ec ? std::string() : link.filename().string();
}

std::string vendorProductOf(const fs::path& ttyEntry) {
    std::error_code ec;
    fs::path dir = fs::canonical(ttyEntry / "device", ec);
    if (ec)
        return {};
    // The USB device that owns the interface lies a few levels up.
    for (int level = 0; level < 5 && !dir.empty() && dir != dir.root_path(); ++level) {
        // Climbs from the resolved device folder at most five levels, stopping at the root, and
        // takes the first folder holding both idVendor and idProduct.
        if (fs::exists(dir / "idVendor", ec) && fs::exists(dir / "idProduct", ec))
            return firstLineOf(dir / "idVendor") + ":" + firstLineOf(dir / "idProduct");
        dir = dir.parent_path();
    }
    return {};
}

// Every ttyS node has a sysfs device; only those whose UART type is known are real ports.
bool isRealLegacyPort(const fs::path& ttyEntry, const std::string& driver) {
    const std::string type = firstLineOf(ttyEntry / "type");
    // A readable type decides alone, and "0" means no UART; with no type, only a driver other than
    // serial8250 counts as real.
    if (!type.empty())
        return type != "0";
    return !driver.empty() && driver != "serial8250";
}

} // namespace

std::vector<SystemPort> listSystemPorts(const fs::path& sysClassTty, const fs::path& devDir) {
    std::vector<SystemPort> ports;
    std::error_code ec;
    // A folder that cannot be read, or an error while iterating, ends the loop with whatever was
    // gathered so far.
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const int family = familyOf(name);
        if (family < 0 || numberOf(name) < 0)
            continue;
        std::error_code dec;
        if (!fs::exists(it->path() / "device", dec))
            continue;
        SystemPort port;
        port.name = name;
        port.path = (devDir / name).string();
        port.driver = driverOf(it->path());
        port.vendorProduct = vendorProductOf(it->path());
        if (family == 2 && !isRealLegacyPort(it->path(), port.driver))
            continue;
        // Only ports bound to the ftdi_sio driver become candidates.
        port.candidate = port.driver == kCandidateDriver;
        ports.push_back(std::move(port));
    }
    // Sorting by the parsed number rather than the text puts ttyUSB2 before ttyUSB10.
    std::sort(ports.begin(), ports.end(), [](const SystemPort& a, const SystemPort& b) {
        const int fa = familyOf(a.name), fb = familyOf(b.name);
        if (fa != fb)
            return fa < fb;
        return numberOf(a.name) < numberOf(b.name);
    });
    return ports;
}

} // namespace halvane::platform
