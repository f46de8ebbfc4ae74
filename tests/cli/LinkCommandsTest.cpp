// halvane-cli's link commands where their outcome shows without a sign: what they store.

#include "CliRunner.h"

#include "core/app/IniFile.h"

#include <gtest/gtest.h>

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
        const char *isenable;
        const char *master;
    };
    const Case cases[] = {
        {{"master", "set", "--master", "LD010-0001"}, "1", "LD010-0001"},
        {{"master", "unset"}, "0", "00000-0000"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"--port", noPort};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const CliResult r = runCli(home.path(), args);
        EXPECT_EQ(r.exitCode, 1) << c.command[1] << ": no sign could be told";
        EXPECT_NE(r.err.find("No such device"), std::string::npos) << r.err;
        const IniFile settings(home / "tiaoping.ini");
        EXPECT_EQ(settings.readString("mainled", "isenable", "missing"), c.isenable)
            << c.command[1];
        EXPECT_EQ(settings.readString("mainled", "master", "missing"), c.master) << c.command[1];
    }
}

} // namespace
} // namespace halvane::test
