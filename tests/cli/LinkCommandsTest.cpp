// halvane-cli's link commands where their outcome shows without a sign: what they store.

#include "CliRunner.h"

#include "core/app/IniFile.h"

#include <gtest/gtest.h>

#include <map>

namespace halvane::test {
namespace {

// "master set" / "master unset" store the choice in [mainled] as the master/slave dialog does,
// before any sign is told, so the choice holds even when no sign can be reached.
TEST(CliMaster, SetAndUnsetStoreTheChoiceInTheSettings) {
    TempDir home;
    home.write("Regedit/LD010-0001.ini", "[system]\r\nusing=1\r\n");
    const std::string noPort = (home / "no-such-port").string();
    struct Case {
        std::vector<std::string> command;
        const char* isenable;
        const char* master;
    };
    const Case cases[] = {
        {{"master", "set", "--master", "LD010-0001"}, "1", "LD010-0001"},
        {{"master", "unset"}, "0", "00000-0000"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--port", noPort};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const CliResult r = runCli(home.path(), args);
        EXPECT_EQ(r.exitCode, 1) << c.command[1] << ": no sign could be told";
        EXPECT_NE(r.err.find("No such device"), std::string::npos) << r.err;
        const app::IniFile settings(home / "tiaoping.ini");
        EXPECT_EQ(settings.readString("mainled", "isenable", "missing"), c.isenable)
            << c.command[1];
        EXPECT_EQ(settings.readString("mainled", "master", "missing"), c.master) << c.command[1];
    }
}

// The port dialog's commands store what its buttons store before they send, so the values hold
// even when the sign cannot be reached; a value out of range is refused before anything is
// written.
TEST(CliPortDialog, CommandsStoreTheButtonsKeysBeforeSending) {
    const std::string stored = "[system]\r\ncommport=2\r\nOutline=1\r\nregulateTem=5\r\n"
                               "HardStyle=1\r\nHardSN=AAAAA-0001\r\nCustomAngle=1\r\nDST=1\r\n";
    const std::map<std::string, std::string> storedValues = {
        {"commport", "2"},        {"Outline", "1"}, {"regulateTem", "5"}, {"HardStyle", "1"},
        {"HardSN", "AAAAA-0001"}, {"DST", "1"},     {"CustomAngle", "1"}};
    struct Case {
        std::vector<std::string> command;
        std::map<std::string, std::string> changed;
    };
    const Case cases[] = {
        {{"temperature", "--value", "-3"}, {{"regulateTem", "-3"}, {"HardSN", "12345-6789"}}},
        {{"outline", "--value", "0"}, {{"Outline", "0"}, {"HardSN", "12345-6789"}}},
        {{"style", "--index", "0"}, {{"HardStyle", "0"}, {"HardSN", "12345-6789"}}},
        {{"rotate", "--index", "2"}, {{"CustomAngle", "2"}}},
        {{"summer-time", "--off"}, {{"DST", "0"}, {"HardSN", "12345-6789"}}},
    };
    for (const Case& c : cases) {
        TempDir home;
        home.write("tiaoping.ini", stored);
        std::vector<std::string> args = {"--port", (home / "no-such-port").string()};
        args.insert(args.end(), c.command.begin(), c.command.end());
        args.insert(args.end(), {"--sign", "12345-6789"});
        const CliResult r = runCli(home.path(), args);
        EXPECT_EQ(r.exitCode, 1) << c.command[0] << ": the sign cannot be reached";
        EXPECT_NE(r.err.find("No such device"), std::string::npos) << r.err;
        const app::IniFile settings(home / "tiaoping.ini");
        for (const auto& [key, value] : storedValues) {
            const auto changed = c.changed.find(key);
            EXPECT_EQ(settings.readString("system", key, "missing"),
                      changed != c.changed.end() ? changed->second : value)
                << c.command[0] << " " << key;
        }
    }

    TempDir home;
    home.write("tiaoping.ini", stored);
    const CliResult r =
        runCli(home.path(), {"--port", (home / "no-such-port").string(), "temperature", "--value",
                             "11", "--sign", "12345-6789"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(home.read("tiaoping.ini"), stored);
}

} // namespace
} // namespace halvane::test
