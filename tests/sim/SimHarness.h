#pragma once
// Runs halvane-sign-sim as a child process on a pseudo-terminal and talks to it through the
// application's own POSIX port layer.

#include "core/link/Bytes.h"
#include "core/platform/posix/serial/PosixSerialPort.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace halvane::test {

// How long a test waits for something the simulator is bound to do (an answer, a file, a line
// of its log). Waits end as soon as the thing happens, so this only bounds how long a broken
// simulator makes a test hang; a slow or busy machine never fails a test by it.
inline constexpr int kPatienceMs = 30000;

// One line of the simulator's log: "rx KIND [ADDRESS] HEX", "tx [ADDRESS] HEX (NOTE)" or
// "-- NOTE".
struct SimLogLine {
    std::string direction; // "rx", "tx" or "--"
    std::string kind;      // of a received frame ("preamble", "command", ...)
    std::string note;      // of an answer ("withheld by a fault", ...)
    link::Bytes bytes;
};

class SimProcess {
  public:
    // Starts the simulator with a link in `dir` and the extra arguments; waits for "ready".
    // Unless the arguments name a --log file, the simulator logs to dir/sim.log, so tests can
    // wait for what it has taken in and answered instead of sleeping.
    SimProcess(const TempDir& dir, std::vector<std::string> arguments);
    ~SimProcess();

    const std::string& linkPath() const { return link_; }
    // SIGTERM, then waits for the exit; returns the exit status. Idempotent.
    int stop();
    // SIGSTOP, returning once the simulator has stopped: bytes written meanwhile wait on the
    // line until resume(), as they would for a simulator the machine left without a turn.
    void pause();
    void resume();
    // Everything the simulator printed on stdout after its "ready" line (after stop()).
    std::string output();

    // The log as far as it is written.
    std::vector<SimLogLine> log() const;
    // Bytes of every frame received so far ("rx" lines; bytes that fit no frame count too,
    // once the simulator has given them up).
    std::size_t bytesTakenIn() const;
    // Answers decided so far ("tx" lines: sent, withheld by a fault, or lost).
    std::size_t answersLogged() const;
    // Wait until the counts reach `count`; false after kPatienceMs.
    bool waitForBytesTakenIn(std::size_t count) const;
    bool waitForAnswersLogged(std::size_t count) const;
    // Waits until a "--" line of the log reads `note`; false after kPatienceMs.
    bool waitForLogNote(std::string_view note) const;

  private:
    std::string link_;
    std::string logFile_;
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

// Polls `done` until it holds; false after kPatienceMs.
bool waitUntil(const std::function<bool()>& done);

// One exchange as the application makes it: open the port, purge, write the bytes one by one,
// wait until `expected` bytes are waiting or `timeoutMs` passed, then give the answer bytes a
// short moment to show any surplus, read everything and close. A test that expects fewer bytes
// than it names (or none) first makes sure through the log that the simulator has settled.
link::Bytes exchange(const std::string& port, link::ByteView frame, std::size_t expected,
                     int timeoutMs = kPatienceMs);

// One exchange whose answer the simulator's log tells: writes the frame on a fresh opening,
// waits until the simulator has decided the answer (its next "tx" line), then until every
// byte it sent has arrived, and returns them (nothing when the answer was withheld). Only for
// frames the simulator answers or withholds an answer to, so the wait always ends.
link::Bytes loggedExchange(const SimProcess& sim, link::ByteView frame);

// The body of a program item frame (sequence number as command byte) with its checksum.
link::Bytes itemBody(std::uint8_t kind, std::uint8_t part, link::ByteView content,
                     std::uint8_t entry = 1);

nlohmann::json readJson(const std::filesystem::path& file);

// Fails the test when the simulator's state file lists frames that broke the line's rules, and
// tells how many pauses it could not judge.
void expectNoViolations(const std::filesystem::path& stateFile);

} // namespace halvane::test
