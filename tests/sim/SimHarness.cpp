#include "SimHarness.h"

#include "core/link/Checksum.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <poll.h>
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

pid_t spawn(const std::vector<std::string>& arguments, int& out, int& err) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        std::vector<char*> argv;
        std::string program = HALVANE_SIM;
        argv.push_back(program.data());
        std::vector<std::string> copy = arguments;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out = outPipe[0];
    err = errPipe[0];
    return pid;
}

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
    int err = -1;
    pid_ = spawn(all, stdout_, err);
    ::close(err); // diagnostics go nowhere; a failed start shows as a missing "ready" line
    std::string line;
    auto start = SteadyClock::now();
    while (line.find('\n') == std::string::npos && elapsedMs(start) < 10000) {
        pollfd p{stdout_, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char c;
            if (::read(stdout_, &c, 1) != 1)
                break;
            line.push_back(c);
        }
    }
    if (line != "ready " + link_ + "\n")
        ADD_FAILURE() << "simulator did not report ready, got: " << line;
}

SimProcess::~SimProcess() {
    stop();
}

int SimProcess::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        output_ = readAll(stdout_);
        ::waitpid(pid_, &status_, 0);
        ::close(stdout_);
        pid_ = -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string SimProcess::output() {
    stop();
    return output_;
}

RunResult runSimToEnd(const std::vector<std::string>& arguments) {
    int out = -1;
    int err = -1;
    pid_t pid = spawn(arguments, out, err);
    RunResult result;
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
    SystemClock clock;
    link::PosixSerialPort port(clock);
    if (auto error = port.open(path)) {
        ADD_FAILURE() << error->message;
        return {};
    }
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

link::Bytes itemBody(std::uint8_t kind, std::uint8_t part, link::ByteView content,
                     std::uint8_t entry) {
    link::Bytes body;
    body.push_back(0x01); // date window flag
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
    body.push_back(link::byteSum(content));
    return body;
}

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    return nlohmann::json::parse(in);
}

} // namespace halvane::test
