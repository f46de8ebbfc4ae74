// The sign upgrade end to end: a package built here, the real POSIX port layer, the simulator
// on a pseudo-terminal, and the simulator's dumps of what it assembled compared byte for byte
// with the package.

#include "core/link/CommandSenders.h"
#include "core/link/Transport.h"
#include "core/link/posix/PosixSerialPort.h"
#include "core/link/upgrade/SignUpgrade.h"
#include "core/link/upgrade/TransportUpgradeLink.h"
#include "core/services/AppContext.h"
#include "sim/SimHarness.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace halvane::link::upgrade {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ZipBuilder;

constexpr const char* kSign = "LD012-3456";

// Real time for the line (a data block of about 1 KB keeps it busy for over a second), but the
// sign's pauses of five seconds and more after a firmware and after the animations pass at
// once: they only give a real sign time to write its flash.
class ShortPauseClock final : public app::Clock {
  public:
    app::LocalTime localNow() const override { return system_.localNow(); }
    std::int64_t steadyMs() const override { return system_.steadyMs() + skipped_; }
    void sleepMs(std::int64_t ms) override {
        if (ms >= 5000)
            skipped_ += ms;
        else
            system_.sleepMs(ms);
    }
    std::int64_t skipped() const { return skipped_; }

  private:
    app::SystemClock system_;
    std::int64_t skipped_ = 0;
};

Bytes patterned(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return bytes;
}

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Bytes firmwareWithVersion(std::size_t size, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6) {
    Bytes image = patterned(size, 1);
    image[4] = b4, image[5] = b5, image[6] = b6, image[7] = 0;
    return image;
}

class Silent : public UpgradeObserver {
  public:
    std::vector<std::string> messages;
    void message(const Error& m) override { messages.push_back(m.message); }
};

TEST(UpgradeE2E, FirmwareSettingsAndAnimationReachTheSimulatedSign) {
    TempDir dir;
    const Bytes firmware = firmwareWithVersion(2041, 0x19, 0x08, 0x26); // 6.3.00 190826
    const Bytes animation = patterned(1500, 77);
    ZipBuilder()
        .file("bin/LD0_190826.bin", text(firmware))
        .file("Config.ini", "[System]\r\nSummerTime=1\r\nMaxBright=70\r\nMode=1\r\nMonth=24\r\n")
        .file("AnimData/5/LD0/5.txtbin", text(animation))
        .file("AnimData/5/LD0/Config.ini", "[Country]\r\nENGLISH=Stars\r\n")
        .writeTo(dir / "Autumn.cross");

    test::SimProcess sim(dir, {"--sign", std::string(kSign) + ",version=19012300", "--instant",
                               "--dump-dir", (dir / "dumps").string(), "--state",
                               (dir / "state.json").string()});
    ShortPauseClock clock;
    services::AppContext context(dir / "home", clock);
    Silent observer;
    link::SignTransport transport(clock, platform::PosixSerialPort::factory(clock), observer);
    transport.setPortPath(sim.linkPath());
    link::CommandSenders senders(transport);
    TransportUpgradeLink upgradeLink(senders);
    SignUpgrade upgrade({context.programFolder, context.settings, context.clock}, upgradeLink,
                        observer);

    upgrade.reset({kSign});
    ASSERT_TRUE(upgrade.checkCurrentVersions());
    EXPECT_EQ(upgrade.rows()[0].version, "6.2.10 190123");
    ASSERT_TRUE(upgrade.choosePackage(dir / "Autumn.cross"));
    EXPECT_EQ(upgrade.rows()[0].compatibility, "YES");
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete)
        << ::testing::PrintToString(observer.messages);
    EXPECT_EQ(clock.skipped(), 5000 + 5000 + 7000);
    sim.stop();

    const fs::path dumps = dir / "dumps" / kSign;
    EXPECT_EQ(readFile(dumps / "firmware.bin"), text(firmware));
    EXPECT_EQ(readFile(dumps / "animation-5.bin"), text(animation));
    test::expectNoViolations(dir / "state.json");
    const auto state = test::readJson(dir / "state.json");
    EXPECT_EQ(state["signs"][kSign]["service"], nlohmann::json::array({1, 70, 1, 24}));
    EXPECT_EQ(app::IniFile(dir / "home/language/ENGLISH.ini")
                  .readString("Translations", "filetypeForm.ComboBox2Items.4", ""),
              "Stars");
}

} // namespace
} // namespace halvane::link::upgrade
