// halvane-cli's sign commands against the simulator on a pseudo-terminal: port choice,
// detection through DetectPorts, and the outcome keys.

#include "sim/SimHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace halvane {
namespace {

using test::TempDir;

constexpr const char* kSign = "12345-6789";

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LinkRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

LinkRun cli(const TempDir& dir, const std::string& arguments) {
    const std::string command = std::string(HALVANE_CLI) + " --home " + (dir / "home").string() +
                                " " + arguments + " >" + (dir / "out").string() + " 2>" +
                                (dir / "err").string();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir / "out"),
            readText(dir / "err")};
}

TEST(LinkCliE2E, CommandsReachTheSignAndReportTheirOutcome) {
    TempDir dir;
    test::SimProcess sim(dir, {"--sign", std::string(kSign) + ",version=19012300", "--instant"});
    dir.write("home/tiaoping.ini", "[system]\r\nDetectPorts=" + sim.linkPath() + "\r\n");
    const std::string port = "--port " + sim.linkPath() + " ";

    LinkRun r = cli(dir, port + "version --sign " + kSign);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "190123\n6.2.10 190123\n");

    for (const std::string command :
         {"set-clock", "rotate --index 2", "style --index 1", "summer-time --on"}) {
        r = cli(dir, port + command + " --sign " + kSign);
        EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
        EXPECT_EQ(r.out.substr(0, 10), "SendingOk\n") << command;
    }

    dir.write(std::string("home/Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
    r = cli(dir, port + "master set --master " + kSign);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kSign) + " SendingOk\n");
    EXPECT_NE(readText(dir / "home/tiaoping.ini").find("isenable=1"), std::string::npos);
    EXPECT_NE(readText(dir / "home/tiaoping.ini").find(std::string("master=") + kSign),
              std::string::npos);
    r = cli(dir, port + "master unset");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kSign) + " SendingOk\n");
    EXPECT_NE(readText(dir / "home/tiaoping.ini").find("isenable=0"), std::string::npos);
    EXPECT_NE(readText(dir / "home/tiaoping.ini").find("master=00000-0000"), std::string::npos);

    // Without --port the listed device is the single candidate: taken and stored.
    r = cli(dir, std::string("detect --sign ") + kSign);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, sim.linkPath() + "\n");
    EXPECT_NE(readText(dir / "home/tiaoping.ini").find("portpath=" + sim.linkPath()),
              std::string::npos);
    r = cli(dir, std::string("set-clock --sign ") + kSign);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "SendingOk\n");
}

// The port dialog's commands reach the sign and leave in tiaoping.ini what the dialog's buttons
// store: the sign takes -3 as its temperature correction, and regulateTem holds -3.
TEST(LinkCliE2E, PortDialogCommandsStoreTheirSettingsAndReachTheSign) {
    TempDir dir;
    test::SimProcess sim(dir,
                         {"--sign", kSign, "--instant", "--state", (dir / "state.json").string()});
    dir.write("home/tiaoping.ini", "[system]\r\n");
    const std::string port = "--port " + sim.linkPath() + " ";

    for (const std::string command : {"temperature --value -3", "outline --value 1"}) {
        const LinkRun r = cli(dir, port + command + " --sign " + kSign);
        EXPECT_EQ(r.exitCode, 0) << command << ": " << r.err;
        EXPECT_EQ(r.out.substr(0, 10), "SendingOk\n") << command;
    }
    ASSERT_EQ(sim.stop(), 0);
    test::expectNoViolations(dir / "state.json");
    const nlohmann::json state = test::readJson(dir / "state.json")["signs"][kSign];
    EXPECT_EQ(state["temperature"], -3);
    EXPECT_EQ(state["outline"], 1);

    const std::string settings = readText(dir / "home/tiaoping.ini");
    for (const std::string& line : {std::string("regulateTem=-3"), std::string("Outline=1"),
                                    std::string("HardSN=") + kSign, std::string("DST=0")})
        EXPECT_NE(settings.find(line + "\r\n"), std::string::npos) << line << " in\n" << settings;
}

// What the production-setting commands leave in the sign, read from the simulator's state: the
// rotation index 2 goes out as 3, the style index i as i + 1, and summer time writes the sign's
// service settings back with its flag changed and, in MONTH mode, the month count taken from
// the sign's counter ((3912 - 3000) div 30 + 1 = 31).
TEST(LinkCliE2E, SettingCommandsChangeTheSimulatedSign) {
    struct Case {
        std::string command;
        std::string service; // the sign's service settings before, as the simulator takes them
        const char* key;     // in the sign's state
        nlohmann::json expected;
    };
    const Case cases[] = {
        {"rotate --index 0", "0:80:2:12", "rotation", 0},
        {"rotate --index 1", "0:80:2:12", "rotation", 1},
        {"rotate --index 2", "0:80:2:12", "rotation", 3},
        {"style --index 0", "0:80:2:12", "style", 1},
        {"style --index 1", "0:80:2:12", "style", 2},
        {"summer-time --on", "0:80:2:12", "service", {1, 80, 2, 31}},
        {"summer-time --off", "1:80:2:12", "service", {0, 80, 2, 31}},
        // Already as wanted: the same values are written back, to prove the reading.
        {"summer-time --on", "1:80:2:12", "service", {1, 80, 2, 12}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::SimProcess sim(dir,
                             {"--sign", std::string(kSign) + ",counter=3000,service=" + c.service,
                              "--instant", "--state", (dir / "state.json").string()});
        const LinkRun r =
            cli(dir, "--port " + sim.linkPath() + " " + c.command + " --sign " + kSign);
        EXPECT_EQ(r.exitCode, 0) << c.command << ": " << r.out << r.err;
        EXPECT_EQ(r.out.substr(0, 10), "SendingOk\n") << c.command;
        sim.stop();
        const nlohmann::json state = test::readJson(dir / "state.json");
        EXPECT_EQ(state["signs"][kSign][c.key], c.expected)
            << c.command << " from service " << c.service;
    }
}

// A line that damages the sign's answers: every first byte one too high (an "off" that reads
// as "already on"), or 24 copies of each answer's first byte. Summer time must not be reported
// as set, and the sign's other service settings are never overwritten with what the line made
// of them.
TEST(LinkCliE2E, SummerTimeDoesNotTrustADamagedLine) {
    constexpr const char* kLd = "LD010-0001";
    for (const char* fault : {"wrong-ack=1", "flood"}) {
        SCOPED_TRACE(fault);
        TempDir dir;
        test::SimProcess sim(dir, {"--sign", std::string(kLd) + ",service=0:100:3:3", "--fault",
                                   fault, "--instant", "--state", (dir / "state.json").string()});
        const LinkRun r = cli(dir, "--port " + sim.linkPath() + " summer-time --on --sign " + kLd);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_EQ(r.out.substr(0, 12), "AnswerError\n") << r.out;
        EXPECT_NE(r.err.find("the sign's answer could not be trusted"), std::string::npos) << r.err;
        sim.stop();
        const nlohmann::json service = test::readJson(dir / "state.json")["signs"][kLd]["service"];
        ASSERT_EQ(service.size(), 4u) << service.dump();
        EXPECT_EQ(service[1], 100) << service.dump();
        EXPECT_EQ(service[2], 3) << service.dump();
        EXPECT_EQ(service[3], 3) << service.dump();
    }
}

TEST(LinkCliE2E, BadInputIsAUsageError) {
    TempDir dir;
    dir.write("home/tiaoping.ini", "[system]\r\n");
    EXPECT_EQ(cli(dir, "--port /dev/null temperature --sign 12345-6789 --value 11").exitCode, 2);
    EXPECT_EQ(cli(dir, "--port /dev/null set-clock --sign 1234").exitCode, 2);
    const LinkRun missing = cli(dir, "--port /dev/nonexistent-port set-clock --sign 12345-6789");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("No such device"), std::string::npos) << missing.err;
}

} // namespace
} // namespace halvane
