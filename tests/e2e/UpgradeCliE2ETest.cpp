// halvane-cli upgrade check | inspect | load against the simulator, as a user runs them.

#include "sim/SimHarness.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace halvane::upgrade {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ZipBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kSign = "LD012-3456";

Bytes patterned(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return bytes;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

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

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliRun runCli(const TempDir& dir, const std::string& arguments) {
    const std::string command = std::string(HALVANE_CLI) + " " + arguments + " >" +
                                (dir / "cli.out").string() + " 2>" + (dir / "cli.err").string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "cli.out"),
            readFile(dir / "cli.err")};
}

TEST(UpgradeE2E, CliLoadsAPackageIntoARecentSign) {
    TempDir dir;
    dir.write("home/tiaoping.ini", "[system]\r\ncommport=1\r\n");
    dir.write(std::string("home/Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
    const Bytes firmware = firmwareWithVersion(3000, 0x19, 0x08, 0x26);
    const Bytes animation = patterned(980, 5);
    ZipBuilder()
        .file("bin/LD0_190826.bin", text(firmware))
        .file("Config.ini", "[System]\r\nMaxBright=90\r\n")
        .file("AnimData/3/LD0/3.txtbin", text(animation))
        .writeTo(dir / "Winter.cross");
    // 6.2.20: with service settings in the package the firmware is skipped.
    test::SimProcess sim(dir, {"--sign", std::string(kSign) + ",version=19041500", "--instant",
                               "--dump-dir", (dir / "dumps").string()});
    const std::string common = "--home " + (dir / "home").string() + " --port " + sim.linkPath();

    const CliRun check = runCli(dir, common + " upgrade check");
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, std::string(kSign) + "  190415  6.2.20 190415\n");

    const CliRun inspect = runCli(dir, common + " upgrade inspect " + (dir / "Winter.cross").string());
    EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
    EXPECT_NE(inspect.out.find(std::string(kSign) +
                               "  current=6.2.20 190415  package=6.3.00 190826  compatibility=YES"),
              std::string::npos)
        << inspect.out;

    const CliRun load = runCli(dir, common + " upgrade load " + (dir / "Winter.cross").string());
    EXPECT_EQ(load.exitCode, 0) << load.err;
    EXPECT_EQ(load.out, "THE UPGRADE IS COMPLETE!\n");
    EXPECT_NE(load.err.find("progress 100%"), std::string::npos) << load.err;
    sim.stop();
    EXPECT_FALSE(fs::exists(dir / "dumps" / kSign / "firmware.bin"));
    EXPECT_EQ(readFile(dir / "dumps" / kSign / "animation-3.bin"), text(animation));

    const CliRun refused = runCli(dir, common + " upgrade inspect " + (dir / "Missing.cross").string());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Missing.cross"), std::string::npos) << refused.err;
}

} // namespace
} // namespace halvane::upgrade
