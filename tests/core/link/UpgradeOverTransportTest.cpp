// The whole LOAD over the real transport and senders, against a scripted sign on a fake line:
// the frames the sign receives must rebuild the package's images byte for byte.

#include "core/link/upgrade/SignUpgrade.h"
#include "core/link/upgrade/TransportUpgradeLink.h"
#include "core/services/AppContext.h"
#include "support/FakeSerialPort.h"
#include "support/ScriptedSign.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

namespace halvane::link::upgrade {
namespace {

// Its first letters and digit give the model code LD0, which selects bin/LD0_190826.bin and
// AnimData/5/LD0 from the package.
constexpr const char* kSign = "LD012-3456";

// Records what the upgrade reports: the messages are printed if the load fails, and the monitor
// lines are counted.
class CollectingObserver : public UpgradeObserver {
  public:
    std::vector<std::string> messages;
    std::vector<std::string> monitor;
    void message(const Error& m) override { messages.push_back(m.message); }
    void monitorLine(std::string_view line) override { monitor.emplace_back(line); }
};

// 31 is odd, so the first 256 bytes take each byte value exactly once.
Bytes patterned(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + seed); // every value, escaped ones too
    return bytes;
}

// Members are built in declaration order, and each one uses members above it, from the clock and
// the fake line up to the upgrade. They must keep this order.
struct Fixture {
    test::TempDir home;
    app::VirtualClock clock;
    services::AppContext context{home.path(), clock};
    test::FakePorts ports{clock};
    test::FakeLine& line = ports.add("/dev/fake0");
    test::ScriptedSign sign{line, kSign};
    CollectingObserver observer;
    link::SignTransport transport{clock, ports.factory(), observer};
    link::CommandSenders senders{transport};
    TransportUpgradeLink upgradeLink{senders};
    SignUpgrade upgrade{
        {context.programFolder, context.settings, context.clock}, upgradeLink, observer, 7};

    // Points the transport at the fake line that the scripted sign listens on.
    Fixture() { transport.setPortPath("/dev/fake0"); }
};

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(UpgradeOverTransport, SignReceivesTheImagesAndSettingsOfThePackage) {
    Fixture f;
    f.sign.version = {0x19, 0x01, 0x23, 0x00}; // 6.2.10 190123
    Bytes firmware = patterned(2041, 3);
    // Bytes 4 to 7 carry the image's version; read as in the folder tests, they give 190826,
    // beside the sign's 190123.
    firmware[4] = 0x19, firmware[5] = 0x08, firmware[6] = 0x26, firmware[7] = 0x00;
    const Bytes animation = patterned(1500, 9);
    test::ZipBuilder()
        .file("bin/LD0_190826.bin", text(firmware))
        .file("Config.ini", "[System]\r\nSummerTime=1\r\nMaxBright=70\r\nMode=1\r\nMonth=24\r\n")
        .file("AnimData/5/LD0/5.txtbin", text(animation))
        .writeTo(f.home / "Pack.cross");
    // The sign echoes what it was last told, as a real one does.
    f.sign.overrides[link::kWriteServiceSettings] = [&](const link::ParsedCommandFrame& frame) {
        // Keeps the first four body bytes as the sign's settings, so the final check sees what was
        // written.
        f.sign.serviceSettings =
            link::ServiceSettings::fromBytes(link::ByteView(frame.body).first(4));
        return std::optional<link::Bytes>{};
    };

    f.upgrade.reset({kSign});
    ASSERT_TRUE(f.upgrade.checkCurrentVersions());
    EXPECT_EQ(f.upgrade.rows()[0].version, "6.2.10 190123");
    ASSERT_TRUE(f.upgrade.choosePackage(f.home / "Pack.cross"));
    EXPECT_EQ(f.upgrade.load(), UpgradeOutcome::Complete)
        << ::testing::PrintToString(f.observer.messages);

    Bytes receivedFirmware;
    std::map<std::uint32_t, Bytes> animationBlocks;
    std::vector<std::uint8_t> commands;
    for (const auto& frame : f.sign.frames()) {
        commands.push_back(frame.command);
        // A firmware frame is a big-endian offset followed by data. Requiring each offset to equal
        // the bytes received so far proves the blocks came in order and without gaps.
        if (frame.command == 0xE2) {
            const std::uint32_t offset = (frame.body[0] << 24) | (frame.body[1] << 16) |
                                         (frame.body[2] << 8) | frame.body[3];
            EXPECT_EQ(offset, receivedFirmware.size());
            receivedFirmware.insert(receivedFirmware.end(), frame.body.begin() + 4,
                                    frame.body.end());
        }
        if (frame.command == 0xE7) {
            // An animation frame carries the block offset at body bytes 14-17 and its data after
            // the 18-byte header. Keyed by offset, the map joins the blocks in order.
            const std::uint32_t offset = (frame.body[14] << 24) | (frame.body[15] << 16) |
                                         (frame.body[16] << 8) | frame.body[17];
            animationBlocks[offset] = Bytes(frame.body.begin() + 18, frame.body.end());
        }
    }
    // 2041 firmware bytes make three 0xE2 blocks of up to 1020 bytes each; 1500 animation bytes
    // make two 0xE7 blocks of 980 and 520.
    EXPECT_EQ(commands, (std::vector<std::uint8_t>{0xE4, 0xE1, 0xE2, 0xE2, 0xE2, 0xE3, 0xA8, 0xA9,
                                                   0xE7, 0xE7}));
    EXPECT_EQ(receivedFirmware, firmware);
    Bytes receivedAnimation;
    for (const auto& [offset, bytes] : animationBlocks)
        receivedAnimation.insert(receivedAnimation.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(receivedAnimation, animation);
    // These are the four values from Config.ini, in the order they are written there.
    EXPECT_EQ(f.sign.serviceSettings, (link::ServiceSettings{1, 70, 1, 24}));
    EXPECT_EQ(f.observer.monitor.size(), 5u);
}

TEST(UpgradeOverTransport, ASilentSignFailsTheUpgrade) {
    Fixture f;
    f.sign.version = {0x19, 0x01, 0x23, 0x00};
    // 100 bytes fit in a single firmware block.
    Bytes firmware = patterned(100, 1);
    firmware[4] = 0x19, firmware[5] = 0x08, firmware[6] = 0x26;
    test::ZipBuilder().file("bin/LD0.bin", text(firmware)).writeTo(f.home / "Pack.cross");
    f.upgrade.reset({kSign});
    ASSERT_TRUE(f.upgrade.checkCurrentVersions());
    ASSERT_TRUE(f.upgrade.choosePackage(f.home / "Pack.cross"));
    // From here on the sign answers no firmware block.
    f.sign.overrides[0xE2] = [](const link::ParsedCommandFrame&) {
        return std::optional<link::Bytes>{};
    };
    EXPECT_EQ(f.upgrade.load(), UpgradeOutcome::Failed);
    int blocks = 0;
    for (const auto& frame : f.sign.frames())
        blocks += frame.command == 0xE2;
    // The one block went out three times before the upgrade gave up.
    EXPECT_EQ(blocks, 3);
    // Even after the failure the last frame is 0xE3, the same command that follows the blocks in a
    // complete load.
    EXPECT_EQ(f.sign.frames().back().command, 0xE3);
}

} // namespace
} // namespace halvane::link::upgrade
