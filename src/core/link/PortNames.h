#pragma once
// The names a person recognises a serial port by. On Linux udev gives USB serial adapters a
// stable name under /dev/serial/by-id (for the radio transmitter something like
// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"), a link to the /dev/tty… device. The port
// dialog shows that name with the device path, so the user picks the transmitter by its name.

#include "core/platform/PortListing.h"

#include <filesystem>
#include <map>
#include <string>

namespace halvane::link {

// Device path ("/dev/ttyUSB0") -> its by-id name, for every link in byIdDir that leads to a
// device in devDir. Empty when the folder does not exist (no USB serial adapter plugged in).
std::map<std::string, std::string>
serialPortNamesById(const std::filesystem::path& byIdDir = "/dev/serial/by-id");

// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (/dev/ttyUSB0)", or the bare path when the
// port has no by-id name.
std::string portDisplayName(const platform::SystemPort& port,
                            const std::map<std::string, std::string>& namesById);

} // namespace halvane::link
