// The by-id names of serial ports, from a /dev/serial/by-id tree built in a temporary folder.

#include "core/link/PortNames.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

namespace fs = std::filesystem;

TEST(PortNames, ByIdLinksNameTheirDevicesAndTheDialogShowsBoth) {
    test::TempDir tmp;
    const fs::path dev = tmp / "dev";
    const fs::path byId = dev / "serial" / "by-id";
    fs::create_directories(byId);
    tmp.write("dev/ttyUSB0", "");
    tmp.write("dev/ttyUSB1", "");
    // udev writes relative links ("../../ttyUSB0").
    fs::create_symlink("../../ttyUSB0", byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // An absolute link target must resolve to its device just as the relative one does.
    fs::create_symlink(dev / "ttyUSB1", byId / "usb-Prolific_USB-Serial-if00-port0");
    // A plain file in by-id is skipped, which is why 3 entries give 2 names.
    tmp.write("dev/serial/by-id/not-a-link", "");

    const auto names = serialPortNamesById(byId);
    ASSERT_EQ(names.size(), 2u);
    const platform::SystemPort ftdi{"ttyUSB0", (dev / "ttyUSB0").string(), "ftdi_sio", "0403:6001",
                                    true};
    // A port with a by-id link is shown as that name followed by its path in parentheses.
    EXPECT_EQ(portDisplayName(ftdi, names),
              "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (" + ftdi.path + ")");
    const platform::SystemPort legacy{"ttyS0", (dev / "ttyS0").string(), "serial8250", "", false};
    EXPECT_EQ(portDisplayName(legacy, names), legacy.path) << "no by-id name: the path alone";
}

TEST(PortNames, MissingFolderGivesNoNames) {
    test::TempDir tmp;
    // A missing by-id folder gives no names, not a failure.
    EXPECT_TRUE(serialPortNamesById(tmp / "no-such-folder").empty());
}

} // namespace
} // namespace halvane::link
