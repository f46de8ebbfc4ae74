// Port listing from a sysfs tree built in a temporary folder.

#include "core/platform/PortListing.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

namespace fs = std::filesystem;

// The fixture builds a sysfs-like tree under tmp: device folders under devices, driver folders
// under drivers that each device's "driver" link points at, and class/<name>/device links back to
// a device.
class PortListingTest : public ::testing::Test {
  protected:
    // devices/<usb>/<interface>/<tty> with a driver link; class/tty/<name>/device -> there.
    void addUsbPort(const std::string& name, const std::string& driver, const std::string& vendor,
                    const std::string& product) {
        const fs::path usb = tmp / "devices" / ("usb-" + name);
        const fs::path iface = usb / "1-1:1.0";
        fs::create_directories(iface);
        // The ids go in the USB folder, one level above the interface that the class entry links
        // to, and the listing is still expected to report them (as "0403:6001" below).
        tmp.write(fs::relative(usb / "idVendor", tmp.path()), vendor + "\n");
        tmp.write(fs::relative(usb / "idProduct", tmp.path()), product + "\n");
        fs::create_directories(tmp / "drivers" / driver);
        fs::create_directory_symlink(tmp / "drivers" / driver, iface / "driver");
        addClassEntry(name, iface);
    }
    void addLegacyPort(const std::string& name, const std::string& type) {
        const fs::path dev = tmp / "devices" / "platform" / name;
        fs::create_directories(dev);
        fs::create_directories(tmp / "drivers" / "serial8250");
        fs::create_directory_symlink(tmp / "drivers" / "serial8250", dev / "driver");
        addClassEntry(name, dev);
        // The type file sits in the class entry itself; ttyS0 gets "0" and is expected to be left
        // out of the listing.
        tmp.write(fs::relative(tmp / "class" / name / "type", tmp.path()), type + "\n");
    }
    void addClassEntry(const std::string& name, const fs::path& device) {
        fs::create_directories(tmp / "class" / name);
        fs::create_directory_symlink(device, tmp / "class" / name / "device");
    }

    test::TempDir tmp;
};

// Expected order: ttyUSB2 before ttyUSB10, so numbers compare as numbers, not as text; then
// ttyACM, then ttyS.
TEST_F(PortListingTest, SortedByFamilyThenNumberWithDriverAndIds) {
    addLegacyPort("ttyS1", "4");
    addLegacyPort("ttyS0", "0"); // no UART behind it
    addUsbPort("ttyACM0", "cdc_acm", "2341", "0043");
    addUsbPort("ttyUSB10", "ftdi_sio", "0403", "6001");
    addUsbPort("ttyUSB2", "ch341", "1a86", "7523");
    // tty0 has no device link, so only 4 of the 6 class entries become ports.
    fs::create_directories(tmp / "class" / "tty0"); // a console, not a serial port

    const auto ports = platform::listSystemPorts(tmp / "class", "/dev");
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].path, "/dev/ttyUSB2");
    EXPECT_EQ(ports[0].driver, "ch341");
    EXPECT_FALSE(ports[0].candidate);
    EXPECT_EQ(ports[1].name, "ttyUSB10");
    EXPECT_EQ(ports[1].vendorProduct, "0403:6001");
    EXPECT_TRUE(ports[1].candidate);
    EXPECT_EQ(ports[2].name, "ttyACM0");
    EXPECT_EQ(ports[3].name, "ttyS1");
    EXPECT_EQ(ports[3].driver, "serial8250");
    // A platform port has no USB ids, so vendorProduct stays empty.
    EXPECT_EQ(ports[3].vendorProduct, "");
}

TEST_F(PortListingTest, MissingFolderGivesNoPorts) {
    // A missing class folder gives an empty list, not a failure.
    EXPECT_TRUE(platform::listSystemPorts(tmp / "nothing-here").empty());
}

} // namespace
} // namespace halvane::link
