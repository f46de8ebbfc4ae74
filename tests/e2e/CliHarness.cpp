/*
 * Runs the CLI through the shell with its home in the test's folder, sends stdout and stderr to
 * files there and reads them back; addProfiles uses it to register signs.
 */
#include "e2e/CliHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace halvane::test {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

CliRun cli(const TempDir& dir, const std::string& arguments) {
    // Stdin from /dev/null gives a prompting command end of file instead of a wait.
    const std::string command = std::string(HALVANE_CLI) + " --home " + (dir / "home").string() +
                                " " + arguments + " >" + (dir / "out").string() + " 2>" +
                                (dir / "err").string() + " </dev/null";
    const int status = std::system(command.c_str());
    // -1 when the process did not exit normally, such as on a signal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir / "out"),
            readText(dir / "err")};
}

void addProfiles(const TempDir& dir, const std::vector<std::string>& signs) {
    for (const std::string& sign : signs) {
        const CliRun r = cli(dir, "profiles add " + sign);
        // A failure returns only from this helper; the calling test goes on.
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
}

} // namespace halvane::test
