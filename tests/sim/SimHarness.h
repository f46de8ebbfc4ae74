#pragma once
// Runs halvane-sign-sim as a child process on a pseudo-terminal and talks to it through the
// application's own POSIX port layer.

#include "core/link/Bytes.h"
#include "core/link/PosixSerialPort.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <string>
#include <sys/types.h>
#include <vector>

namespace halvane::test {

class SimProcess {
public:
    // Starts the simulator with a link in `dir` and the extra arguments; waits for "ready".
    SimProcess(const TempDir& dir, std::vector<std::string> arguments);
    ~SimProcess();

    const std::string& linkPath() const { return link_; }
    // SIGTERM, then waits for the exit; returns the exit status. Idempotent.
    int stop();
    // Everything the simulator printed on stdout after its "ready" line (after stop()).
    std::string output();

private:
    std::string link_;
    pid_t pid_ = -1;
    int stdout_ = -1;
    int status_ = -1;
    std::string output_;
};

// Result of running the simulator to the end with bad arguments.
struct RunResult {
    int exitCode = -1;
    std::string errors;
};
RunResult runSimToEnd(const std::vector<std::string>& arguments);

// One exchange as the application makes it: open the port, purge, write the bytes one by one,
// wait until `expected` bytes are waiting or `timeoutMs` passed, then give the answer bytes a
// short moment to show any surplus, read everything and close.
link::Bytes exchange(const std::string& port, link::ByteView frame, std::size_t expected,
                     int timeoutMs = 2000);

// The body of a program item frame (sequence number as command byte) with its checksum.
link::Bytes itemBody(std::uint8_t kind, std::uint8_t part, link::ByteView content,
                     std::uint8_t entry = 1);

nlohmann::json readJson(const std::filesystem::path& file);

} // namespace halvane::test
