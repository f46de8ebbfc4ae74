#pragma once
// Runs halvane-cli on a program folder in a test's folder (dir/home), as a user's script does.

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace halvane::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readText(const std::filesystem::path& file);

// halvane-cli --home dir/home ARGUMENTS, its output kept in dir/out and dir/err.
CliRun cli(const TempDir& dir, const std::string& arguments);

// Makes the signs known to the program folder, as the user does before the first send.
void addProfiles(const TempDir& dir, const std::vector<std::string>& signs);

} // namespace halvane::test
