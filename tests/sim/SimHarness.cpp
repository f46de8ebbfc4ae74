/*
 * Starts the simulator binary named by HALVANE_SIM as a child process with piped output, then
 * drives it the way the application would, opening its link through PosixSerialPort for each
 * exchange. SimProcess owns the child. Its constructor adds --link and, unless one is given,
 * --log, then blocks until the "ready" line. stop() ends the child and keeps its exit status and
 * remaining output. Waits for the simulator reread its log file, parse it into SimLogLine records
 * and poll until a count or note appears. runSimToEnd, readJson and expectNoViolations cover runs
 * that end on their own and the JSON state file.
 */
#include "SimHarness.h"

#include "core/link/Checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace halvane::test {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::int64_t elapsedMs(SteadyClock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since)
        .count();
}

// Returns the child's pid, with `out` and `err` set to the read ends of pipes carrying its stdout
// and stderr. Returns -1 if a pipe cannot be made.
pid_t spawn(const std::vector<std::string>& arguments, int& out, int& err) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        return -1;
    pid_t pid = ::fork();
    // In the child, the write ends replace fds 1 and 2 and the read ends are closed. argv starts
    // with the program path and ends with the null that execv needs. Exit status 127 means execv
    // failed.
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        std::vector<char*> argv;
        std::string program = HALVANE_SIM;
        argv.push_back(program.data());
        // The arguments are copied because execv takes non-const char pointers, and these strings
        // must outlive the call.
        std::vector<std::string> copy = arguments;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The write ends were closed in the parent so that a read sees end-of-file once the child
    // exits, which readAll relies on.
    out = outPipe[0];
    err = errPipe[0];
    return pid;
}

// Reads until end-of-file or a read error, so it blocks until the writing side is closed.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

} // namespace

SimProcess::SimProcess(const TempDir& dir, std::vector<std::string> arguments) {
    link_ = (dir / "sign-link").string();
    std::vector<std::string> all{"--link", link_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // Only the caller's arguments are searched. With no --log, dir/sim.log is added. With --log
    // followed by a value, that value is used. A trailing --log with no value leaves logFile_
    // empty.
    const auto logOption = std::find(arguments.begin(), arguments.end(), "--log");
    if (logOption == arguments.end()) {
        logFile_ = (dir / "sim.log").string();
        all.insert(all.end(), {"--log", logFile_});
    } else if (logOption + 1 != arguments.end()) {
        logFile_ = *(logOption + 1);
    }
    int err = -1;
    pid_ = spawn(all, stdout_, err);
    ::close(err); // diagnostics go nowhere; a failed start shows as a missing "ready" line
    std::string line;
    auto start = SteadyClock::now();
    // Reads one byte at a time so nothing past the first newline leaves the pipe; the rest stays
    // for output(). Each poll waits up to 100 ms. The loop gives up after 10 s, or when a read
    // returns no byte because the child has closed its output.
    while (line.find('\n') == std::string::npos && elapsedMs(start) < 10000) {
        pollfd p{stdout_, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char c;
            if (::read(stdout_, &c, 1) != 1)
                break;
            line.push_back(c);
        }
    }
    // Only the exact text "ready " plus the link path and a newline passes. Anything else,
    // including nothing at all, is recorded as a test failure.
    if (line != "ready " + link_ + "\n")
        ADD_FAILURE() << "simulator did not report ready, got: " << line;
}

SimProcess::~SimProcess() {
    stop();
}

int SimProcess::stop() {
    // The first call sends SIGTERM, drains stdout to end-of-file, reaps the child and closes the
    // pipe. Setting pid_ to -1 makes later calls, including the destructor's, only return the
    // stored status.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        output_ = readAll(stdout_);
        ::waitpid(pid_, &status_, 0);
        ::close(stdout_);
        pid_ = -1;
    }
    // A child that ended by a signal rather than an exit yields -1.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void SimProcess::pause() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGSTOP);
    // WUNTRACED makes waitpid return once the child is reported stopped, so pause() returns only
    // after the simulator has actually stopped.
    int status = 0;
    ::waitpid(pid_, &status, WUNTRACED);
}

void SimProcess::resume() {
    if (pid_ > 0)
        ::kill(pid_, SIGCONT);
}

std::string SimProcess::output() {
    // stop() comes first because output_ is filled only when stdout has been read to its end.
    stop();
    return output_;
}

std::vector<SimLogLine> SimProcess::log() const {
    std::vector<SimLogLine> lines;
    // The file is reopened on every call, so each result reflects what is on disk at that moment.
    std::ifstream in(logFile_);
    std::string text;
    // Only whole lines: the simulator may be writing the last one.
    while (std::getline(in, text) && !in.eof()) {
        // "2026-12-16T22:11:38.717Z   1032.096 rx command [12345-6789] FF 00 ...": two stamps,
        // then the entry.
        std::istringstream words(text);
        std::string utc, steady, word;
        // For the line "tx [12345-6789] 01 02 (lost)", the two stamps are dropped and direction
        // becomes "tx". The bracketed address is skipped, 01 and 02 become bytes, and note becomes
        // "lost".
        words >> utc >> steady;
        SimLogLine line;
        words >> line.direction;
        // A "--" line carries no bytes. Everything after it, with leading spaces removed, is the
        // note.
        if (line.direction == "--") {
            words >> std::ws;
            std::getline(words, line.note);
            lines.push_back(std::move(line));
            continue;
        }
        if (line.direction == "rx")
            words >> line.kind;
        while (words >> word) {
            // A word opening with '(' starts the note, which runs to the end of the line; its
            // closing ')' is dropped.
            if (word.front() == '(') {
                std::getline(words, line.note);
                line.note = word.substr(1) + line.note;
                if (!line.note.empty() && line.note.back() == ')')
                    line.note.pop_back();
                break;
            }
            if (word.front() == '[')
                continue;
            // Only words that parse as exactly one hex byte are kept; all other words are skipped.
            if (auto byte = link::parseHex(word); byte && byte->size() == 1)
                line.bytes.push_back(byte->front());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::size_t SimProcess::bytesTakenIn() const {
    std::size_t count = 0;
    for (const SimLogLine& line : log())
        if (line.direction == "rx")
            count += line.bytes.size();
    return count;
}

std::size_t SimProcess::answersLogged() const {
    std::size_t count = 0;
    // Every tx line counts, whatever its note says, so withheld and lost answers both count as
    // decided.
    for (const SimLogLine& line : log())
        count += line.direction == "tx";
    return count;
}

bool waitUntil(const std::function<bool()>& done) {
    const auto start = SteadyClock::now();
    // Polls every millisecond. On timeout it returns false without checking done one more time.
    while (!done()) {
        if (elapsedMs(start) > kPatienceMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool SimProcess::waitForBytesTakenIn(std::size_t count) const {
    // Each poll rereads and reparses the whole log file.
    return waitUntil([&] { return bytesTakenIn() >= count; });
}

bool SimProcess::waitForAnswersLogged(std::size_t count) const {
    return waitUntil([&] { return answersLogged() >= count; });
}

bool SimProcess::waitForLogNote(std::string_view note) const {
    return waitUntil([&] {
        for (const SimLogLine& line : log())
            if (line.direction == "--" && line.note == note)
                return true;
        return false;
    });
}

RunResult runSimToEnd(const std::vector<std::string>& arguments) {
    int out = -1;
    int err = -1;
    pid_t pid = spawn(arguments, out, err);
    RunResult result;
    // Stdout is read to its end and thrown away, while stderr is kept for the messages the tests
    // look for. The arguments reach the simulator unchanged, with no --link or --log added.
    readAll(out);
    result.errors = readAll(err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out);
    ::close(err);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

link::Bytes exchange(const std::string& path, link::ByteView frame, std::size_t expected,
                     int timeoutMs) {
    app::SystemClock clock;
    platform::PosixSerialPort port(clock);
    if (auto opened = port.open(path); !opened) {
        ADD_FAILURE() << opened.error().message;
        return {};
    }
    // Purging drops bytes left over from an earlier exchange so they are not taken as part of this
    // answer.
    port.purgeReceive();
    for (std::uint8_t b : frame)
        port.writeByte(b);
    auto start = SteadyClock::now();
    while (port.bytesWaiting() < expected && elapsedMs(start) < timeoutMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (expected > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // let a surplus show
    link::Bytes answer = port.read(port.bytesWaiting());
    port.close();
    return answer;
}

link::Bytes loggedExchange(const SimProcess& sim, link::ByteView frame) {
    // The count before writing tells which tx line belongs to this frame. With two tx lines
    // already logged, the third is its answer.
    const std::size_t answersBefore = sim.answersLogged();
    app::SystemClock clock;
    platform::PosixSerialPort port(clock);
    if (auto opened = port.open(sim.linkPath()); !opened) {
        ADD_FAILURE() << opened.error().message;
        return {};
    }
    port.purgeReceive();
    for (std::uint8_t b : frame)
        port.writeByte(b);
    if (!sim.waitForAnswersLogged(answersBefore + 1)) {
        ADD_FAILURE() << "the simulator decided no answer within " << kPatienceMs << " ms";
        return {};
    }
    const std::vector<SimLogLine> lines = sim.log();
    const SimLogLine* decided = nullptr;
    std::size_t seen = 0;
    for (const SimLogLine& line : lines)
        if (line.direction == "tx" && ++seen == answersBefore + 1)
            decided = &line;
    // A withheld or lost answer says so in its note; a sent one lists every byte it sent.
    const std::size_t expected = decided->note.empty() ? decided->bytes.size() : 0;
    const auto start = SteadyClock::now();
    // Waits up to kPatienceMs for the logged byte count, then reads whatever is waiting.
    while (port.bytesWaiting() < expected && elapsedMs(start) < kPatienceMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    link::Bytes bytes = port.read(port.bytesWaiting());
    port.close();
    return bytes;
}

link::Bytes itemBody(std::uint8_t kind, std::uint8_t part, link::ByteView content,
                     std::uint8_t entry) {
    // Builds a fixed header (the date window bytes, the fields below and two copies of entry),
    // then appends kind, part, the content and a checksum.
    link::Bytes body;
    body.push_back(0x01); // date window flag
    // Fourteen consecutive byte values, 0x10 to 0x1D, fill the date window.
    for (int i = 0; i < 14; ++i)
        body.push_back(static_cast<std::uint8_t>(0x10 + i));
    body.push_back(0x00);                  // non-stop
    body.insert(body.end(), {0, 0, 0, 0}); // reserved
    body.push_back(0x00);                  // outside hours
    body.push_back(entry);
    body.push_back(entry);
    body.push_back(0x05); // speed
    body.push_back(0x02); // pause
    body.push_back(0x00); // label
    body.push_back(kind);
    body.push_back(part);
    body.insert(body.end(), content.begin(), content.end());
    // The checksum covers only the content, not the header bytes before it.
    body.push_back(link::byteSum(content));
    return body;
}

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A missing or unreadable file counts as a test failure and yields an empty JSON value. Text
    // that is not valid JSON makes parse throw.
    if (!in) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    return nlohmann::json::parse(in);
}

void expectNoViolations(const std::filesystem::path& stateFile) {
    const nlohmann::json state = readJson(stateFile);
    // ASSERT_TRUE returns from this function at once when the key is missing, so the emptiness
    // check never runs on an absent list.
    ASSERT_TRUE(state.contains("violations")) << stateFile;
    EXPECT_TRUE(state["violations"].empty()) << state["violations"].dump(2);
    // Pauses the simulator read too late to judge break no rule; a busy machine makes them.
    if (const auto& unjudged = state.value("not_measurable", nlohmann::json::array());
        !unjudged.empty())
        std::cout << "note: " << unjudged.size()
                  << " pauses not measurable (the simulator read late), first: "
                  << unjudged.front().dump() << "\n";
}

} // namespace halvane::test
