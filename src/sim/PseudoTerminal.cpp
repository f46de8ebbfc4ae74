#include "sim/PseudoTerminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace halvane::sim {

namespace {

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// While no application holds the device, the master reports a hang-up on every poll; the
// loop then looks again after this pause instead of spinning.
constexpr int kAbsentPollMs = 5;

} // namespace

PseudoTerminal::PseudoTerminal(std::filesystem::path link) : link_(std::move(link)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        throw std::runtime_error(systemError("cannot open a pseudo-terminal"));
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        std::string message = systemError("cannot unlock the pseudo-terminal");
        ::close(master_);
        throw std::runtime_error(message);
    }
    const char* name = ::ptsname(master_);
    devicePath_ = name ? name : "";

    // Raw mode, set through the device itself: no echo, no line editing, no translation of
    // bytes, so every byte passes as it is in both directions.
    int device = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    if (device < 0 || ::tcgetattr(device, &settings) != 0) {
        std::string message = systemError("cannot configure " + devicePath_);
        if (device >= 0)
            ::close(device);
        ::close(master_);
        throw std::runtime_error(message);
    }
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    ::tcsetattr(device, TCSANOW, &settings);
    ::close(device);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(link_, error))) {
        std::filesystem::remove(link_, error);
    } else if (std::filesystem::exists(link_, error)) {
        ::close(master_);
        throw std::runtime_error(link_.string() +
                                 " already exists and is not a symbolic link; choose another "
                                 "--link path or remove that file");
    }
    std::filesystem::create_symlink(devicePath_, link_, error);
    if (error) {
        ::close(master_);
        throw std::runtime_error("cannot create the symbolic link " + link_.string() + ": " +
                                 error.message());
    }
}

PseudoTerminal::~PseudoTerminal() {
    hangUp();
}

PseudoTerminal::Wait PseudoTerminal::wait(int timeoutMs, int stopFd) {
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {master_, POLLIN, 0}};
    nfds_t count = 2;
    if (master_ < 0 || applicationAbsent_) {
        count = 1;
        if (master_ >= 0 && (timeoutMs < 0 || timeoutMs > kAbsentPollMs))
            timeoutMs = kAbsentPollMs;
    }
    int ready = ::poll(fds, count, timeoutMs);
    if (ready < 0 && errno == EINTR)
        return Wait::Timeout;
    if (ready > 0 && (fds[0].revents & POLLIN))
        return Wait::Stop;
    if (master_ >= 0 && applicationAbsent_)
        return Wait::Readable; // look again whether the application has opened the device
    if (ready > 0 && count == 2 && fds[1].revents != 0)
        return Wait::Readable;
    return Wait::Timeout;
}

PseudoTerminal::Read PseudoTerminal::read(Bytes& out) {
    if (master_ < 0)
        return Read::Closed;
    if (closeToReport_) {
        closeToReport_ = false;
        return Read::Closed;
    }
    std::uint8_t chunk[4096];
    bool any = false;
    for (;;) {
        ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n > 0) {
            out.insert(out.end(), chunk, chunk + n);
            any = true;
            applicationAbsent_ = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            applicationAbsent_ = false;
            return any ? Read::Data : Read::Nothing;
        }
        // EIO: the last holder of the device closed it.
        bool wasPresent = !applicationAbsent_;
        applicationAbsent_ = true;
        if (any) {
            closeToReport_ = wasPresent;
            return Read::Data;
        }
        return wasPresent ? Read::Closed : Read::Nothing;
    }
}

bool PseudoTerminal::write(ByteView bytes) {
    if (master_ < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd out{master_, POLLOUT, 0};
            if (::poll(&out, 1, 100) == 0)
                return false; // nobody reads: the application is gone or stuck
        } else {
            return false;
        }
    }
    return true;
}

void PseudoTerminal::hangUp() {
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
    // The device is gone, as an unplugged adapter's is: the link goes too, so an application
    // that opens it again finds nothing instead of the next pseudo-terminal that gets the same
    // device number. Only while the link still names our device: another simulator may have
    // taken the path over meanwhile.
    std::error_code error;
    if (std::filesystem::read_symlink(link_, error) == devicePath_ && !error)
        std::filesystem::remove(link_, error);
}

namespace {
int gStopPipe = -1;

extern "C" void onStopSignal(int) {
    if (gStopPipe >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(gStopPipe, &byte, 1);
    }
}
} // namespace

StopSignal::StopSignal() {
    if (::pipe(pipe_) != 0)
        throw std::runtime_error(systemError("cannot create the stop pipe"));
    for (int fd : pipe_)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    gStopPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // A write to a line nobody holds must not kill the simulator.
    ::signal(SIGPIPE, SIG_IGN);
}

StopSignal::~StopSignal() {
    gStopPipe = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

bool StopSignal::requested() const {
    pollfd fd{pipe_[0], POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

} // namespace halvane::sim
