#pragma once
// The serial ports of the system, read from sysfs. Order: ttyUSB*, then ttyACM*, then ttyS*
// that have a real device, each by number. The position in this list is what the settings
// key commport (1-based) means on Linux.

#include <filesystem>
#include <string>
#include <vector>

namespace halvane::platform {

struct SystemPort {
    std::string name;          // "ttyUSB0"
    std::string path;          // "/dev/ttyUSB0"
    std::string driver;        // "ftdi_sio", "cdc_acm", "serial8250", or empty
    std::string vendorProduct; // "0403:6001" for USB devices, else empty
    // FTDI virtual COM ports: what the radio transmitter presents, so automatic detection
    // probes them.
    bool candidate = false;
};

inline constexpr const char* kCandidateDriver = "ftdi_sio";

// Reads sysClassTty (normally /sys/class/tty); device paths are devDir / name.
std::vector<SystemPort> listSystemPorts(const std::filesystem::path& sysClassTty = "/sys/class/tty",
                                        const std::filesystem::path& devDir = "/dev");

} // namespace halvane::platform