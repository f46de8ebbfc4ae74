// halvane-cli upgrade check | inspect | load against the simulator, as a user runs them.

#include "sim/SimHarness.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace halvane::link::upgrade {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ZipBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kSign = "LD012-3456";

// Builds deterministic content where byte i is the low 8 bits of i*13 + seed, so seed 5 gives 5,
// 18, 31, and so on. The simulator's dumps can then be compared with the exact bytes that were
// packed.
Bytes patterned(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return bytes;
}

// Copies the raw bytes into a std::string, which is the form ZipBuilder takes and the form
// readFile returns.
std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Reads the whole file in binary mode, so CR/LF and non-text bytes come back unchanged.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes the three given bytes at offsets 4 to 6 and a zero at offset 7, so the size must be at
// least 8. With 0x19, 0x08, 0x26 the package version is reported as 190826, which matches the
// LD0_190826.bin name.
Bytes firmwareWithVersion(std::size_t size, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6) {
    Bytes image = patterned(size, 1);
    image[4] = b4, image[5] = b5, image[6] = b6, image[7] = 0;
    return image;
}

struct CliRun {
    // Stays -1 when the shell did not exit normally, for example when it was killed by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the CLI through the shell and sends stdout and stderr to cli.out and cli.err in dir. Each
// call overwrites both files. The arguments are not quoted here, so a caller must quote any path
// that contains spaces.
CliRun runCli(const TempDir& dir, const std::string& arguments) {
    const std::string command = std::string(HALVANE_CLI) + " " + arguments + " >" +
                                (dir / "cli.out").string() + " 2>" + (dir / "cli.err").string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "cli.out"),
            readFile(dir / "cli.err")};
}

TEST(UpgradeE2E, CliLoadsAPackageIntoARecentSign) {
    TempDir dir;
    // commport=1 in tiaoping.ini and using=1 in Regedit/<sign>.ini register the sign in the CLI's
    // home folder.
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
    // Every run shares these options, so each CLI call talks to the same simulated link.
    const std::string common = "--home " + (dir / "home").string() + " --port " + sim.linkPath();

    const CliRun check = runCli(dir, common + " upgrade check");
    EXPECT_EQ(check.exitCode, 0) << check.err;
    // The reported version 19041500 is shown by its first six digits, 190415, followed by the
    // release name 6.2.20 and the same date again.
    EXPECT_EQ(check.out, std::string(kSign) + "  190415  6.2.20 190415\n");

    const CliRun inspect =
        runCli(dir, common + " upgrade inspect " + (dir / "Winter.cross").string());
    EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
    EXPECT_NE(inspect.out.find(std::string(kSign) +
                               "  current=6.2.20 190415  package=6.3.00 190826  compatibility=YES"),
              std::string::npos)
        << inspect.out;

    const CliRun load = runCli(dir, common + " upgrade load " + (dir / "Winter.cross").string());
    EXPECT_EQ(load.exitCode, 0) << load.err;
    EXPECT_EQ(load.out, "THE UPGRADE IS COMPLETE!\n");
    // Progress goes to stderr, so stdout holds only the final verdict.
    EXPECT_NE(load.err.find("progress 100%"), std::string::npos) << load.err;
    // The simulator is stopped before its dump folder is checked.
    sim.stop();
    EXPECT_FALSE(fs::exists(dir / "dumps" / kSign / "firmware.bin"));
    // The animation from AnimData/3 must arrive byte for byte as animation-3.bin.
    EXPECT_EQ(readFile(dir / "dumps" / kSign / "animation-3.bin"), text(animation));

    const CliRun refused =
        runCli(dir, common + " upgrade inspect " + (dir / "Missing.cross").string());
    // Inspecting a package that does not exist exits with 1, and the error text names the file.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Missing.cross"), std::string::npos) << refused.err;
}

TEST(UpgradeE2E, AnEmptyFirmwareIsNeverLoaded) {
    // An empty image has no version; a sign of the oldest release must not take it as its own.
    TempDir dir;
    dir.write("home/tiaoping.ini", "[system]\r\ncommport=1\r\n");
    dir.write(std::string("home/Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
    // The firmware entry has zero bytes, so it has no version bytes at offsets 4 to 6.
    ZipBuilder().file("bin/LD0_190826.bin", "").writeTo(dir / "Empty.cross");
    test::SimProcess sim(dir, {"--sign", std::string(kSign) + ",version=05005300", "--instant",
                               "--dump-dir", (dir / "dumps").string()});
    const std::string common = "--home " + (dir / "home").string() + " --port " + sim.linkPath();

    const CliRun load = runCli(dir, common + " upgrade load " + (dir / "Empty.cross").string());
    EXPECT_EQ(load.exitCode, 1) << load.err;
    // The failure verdict is printed on stdout, and the process exits with code 1.
    EXPECT_EQ(load.out, "INCOMPATIBLE VERSION . UPGRADE FAILED.\n");
    sim.stop();
    EXPECT_FALSE(fs::exists(dir / "dumps" / kSign / "firmware.bin"));
}

TEST(UpgradeE2E, CheckShowsAVersionBeyondTheReleaseTable) {
    // The sign answered: its version is shown, with no release name to go with it.
    TempDir dir;
    dir.write("home/tiaoping.ini", "[system]\r\ncommport=1\r\n");
    dir.write(std::string("home/Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
    // The reported version 50051300 shows as 500513, a value that has no release name.
    test::SimProcess sim(dir, {"--sign", std::string(kSign) + ",version=50051300", "--instant"});
    const std::string common = "--home " + (dir / "home").string() + " --port " + sim.linkPath();

    const CliRun check = runCli(dir, common + " upgrade check");
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, std::string(kSign) + "  500513  unknown release\n");

    ZipBuilder()
        .file("bin/LD0_190826.bin", text(firmwareWithVersion(100, 0x19, 0x08, 0x26)))
        .writeTo(dir / "Spring.cross");
    const CliRun inspect =
        runCli(dir, common + " upgrade inspect " + (dir / "Spring.cross").string());
    EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
    // Compatibility is shown as "-" when the current release is unknown, rather than YES or NO.
    EXPECT_NE(inspect.out.find(std::string(kSign) + "  current=unknown release 500513  "
                                                    "package=6.3.00 190826  compatibility=-"),
              std::string::npos)
        << inspect.out;
}

TEST(UpgradeE2E, LoadHandsThePackageToTheExternalUpgrader) {
    // A stand-in upgrader records how it was started. The package folder UpGrade/ exists in
    // every program folder, so the upgrader must never be looked for under that name.
    TempDir dir;
    const fs::path upgrader = dir / "tools" / "fake-upgrader";
    // The script records its argument count, its first argument and its physical working
    // directory. It writes them to a .tmp file and then renames it, so the .started file appears
    // already complete.
    dir.write("tools/fake-upgrader", "#!/bin/sh\n"
                                     "printf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd -P)\" > \"$0.tmp\"\n"
                                     "mv \"$0.tmp\" \"$0.started\"\n");
    // owner_all gives the owner execute permission, so the shell can run the script.
    fs::permissions(upgrader, fs::perms::owner_all);
    // The Upgrader key names the program that load starts.
    dir.write("home/tiaoping.ini",
              "[system]\r\ncommport=1\r\nUpgrader=" + upgrader.string() + "\r\n");
    dir.write(std::string("home/Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
    // This package also carries Change.ini with WillUpdate=1, and here load hands the package off
    // instead of finishing the upgrade itself.
    ZipBuilder()
        .file("bin/LD0_190826.bin", text(firmwareWithVersion(100, 0x19, 0x08, 0x26)))
        .file("Config.ini", "[System]\r\nMaxBright=90\r\n")
        .file("AnimData/3/LD0/3.txtbin", text(patterned(10, 5)))
        .file("Change.ini", "[System]\r\nWillUpdate=1\r\n")
        .writeTo(dir / "Summer 2020.cross");
    test::SimProcess sim(dir, {"--sign", std::string(kSign) + ",version=19041500", "--instant"});
    const std::string common = "--home " + (dir / "home").string() + " --port " + sim.linkPath();

    // The single quotes keep "Summer 2020.cross" as one shell argument despite the space.
    const CliRun load =
        runCli(dir, common + " upgrade load '" + (dir / "Summer 2020.cross").string() + "'");
    EXPECT_EQ(load.exitCode, 0) << load.err;
    EXPECT_EQ(load.out, "TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE.\n"
                        "started " +
                            upgrader.string() + " Summer 2020\n");
    // The package is unpacked into home/UpGrade under its name with .cross removed.
    EXPECT_TRUE(fs::is_directory(dir / "home" / "UpGrade" / "Summer 2020"));

    const fs::path started = upgrader.string() + ".started";
    // Polls for up to 500 × 20 ms, which is 10 seconds, because the CLI can return before the
    // started script has written its record.
    for (int i = 0; i < 500 && !fs::exists(started); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // canonical resolves the home path the same way pwd -P does. The expected record shows exactly
    // one argument, the package name with its space intact.
    EXPECT_EQ(readFile(started), "1|Summer 2020|" + fs::canonical(dir / "home").string());
}

} // namespace
} // namespace halvane::link::upgrade
