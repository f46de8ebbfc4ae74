#pragma once
// Runs the built halvane-cli with a program folder of the test's own and captures its output.

#include "support/TempDir.h"

#include <string>
#include <vector>

namespace halvane::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs halvane-cli --home <home> args... ; arguments are passed through single quotes.
CliResult runCli(const std::filesystem::path& home, const std::vector<std::string>& args);
// Runs halvane-cli with exactly these arguments, in an environment with these extra
// NAME=value settings.
CliResult runCliWith(const std::vector<std::string>& environment,
                     const std::vector<std::string>& args);

} // namespace halvane::test
