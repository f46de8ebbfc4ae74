#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace halvane::test {
namespace {

// An empty --port would fall back to port detection and an empty --home to the default
// folder: both are refused before any command runs, whichever command follows.
TEST(CliGlobalOptions, EmptyPortOrHomeIsAUsageError) {
    TempDir fallback; // where HALVANE_HOME points
    TempDir home;
    const std::string sign = "12345-6789";
    struct Case {
        std::vector<std::string> args;
        const char* refused;
    } cases[] = {
        {{"--home", "", "languages"}, "--home: the value is empty"},
        {{"--home", "", "compose", "s.json", "--program", "normal", "--out", "s.db"},
         "--home: the value is empty"},
        {{"--home", home.path().string(), "--port", "", "version", "--sign", sign},
         "--port: the value is empty"},
        {{"--port", "", "--home", home.path().string(), "set-clock", "--sign", sign},
         "--port: the value is empty"},
        {{"--home", home.path().string(), "--port", "", "send", "--kind", "clock", "--sign", sign},
         "--port: the value is empty"},
        {{"--home", home.path().string(), "--port", "", "upgrade", "check"},
         "--port: the value is empty"},
    };
    for (const Case& c : cases) {
        const CliResult r = runCliWith({"HALVANE_HOME=" + fallback.path().string()}, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[2];
        EXPECT_NE(r.err.find(c.refused), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(fallback.path())) << "no folder was opened";
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

// --version answers without a command and without opening or creating a program folder.
TEST(CliGlobalOptions, VersionPrintsNameAndVersionOnly) {
    TempDir fallback;
    const CliResult r =
        runCliWith({"HALVANE_HOME=" + (fallback.path() / "home").string()}, {"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "halvane-cli " HALVANE_VERSION "\n");
    EXPECT_FALSE(std::filesystem::exists(fallback.path() / "home"));
}

} // namespace
} // namespace halvane::test
