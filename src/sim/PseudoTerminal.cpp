#include "sim/PseudoTerminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <utility>
#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace halvane::sim {

namespace {

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

void PseudoTerminal::closeAll() {
    closeFd(notices_);
    closeFd(keeper_);
    closeFd(master_);
}

PseudoTerminal::PseudoTerminal(std::filesystem::path link) : link_(std::move(link)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        throw std::runtime_error(systemError("cannot open a pseudo-terminal"));
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        std::string message = systemError("cannot unlock the pseudo-terminal");
        closeAll();
        throw std::runtime_error(message);
    }
    const char* name = ::ptsname(master_);
    devicePath_ = name ? name : "";

    // Raw mode, set through the device itself: no echo, no line editing, no translation of
    // bytes, so every byte passes as it is in both directions. The simulator keeps this
    // descriptor for as long as it serves the line.
    keeper_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    if (keeper_ < 0 || ::tcgetattr(keeper_, &settings) != 0) {
        std::string message = systemError("cannot configure " + devicePath_);
        closeAll();
        throw std::runtime_error(message);
    }
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    ::tcsetattr(keeper_, TCSANOW, &settings);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
#ifdef __linux__
    notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices_ < 0 ||
        ::inotify_add_watch(notices_, devicePath_.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        std::string message = systemError("cannot watch " + devicePath_);
        closeAll();
        throw std::runtime_error(message);
    }
#endif

    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(link_, error))) {
        std::filesystem::remove(link_, error);
    } else if (std::filesystem::exists(link_, error)) {
        closeAll();
        throw std::runtime_error(link_.string() +
                                 " already exists and is not a symbolic link; choose another "
                                 "--link path or remove that file");
    }
    std::filesystem::create_symlink(devicePath_, link_, error);
    if (error) {
        closeAll();
        throw std::runtime_error("cannot create the symbolic link " + link_.string() + ": " +
                                 error.message());
    }
}

PseudoTerminal::~PseudoTerminal() {
    hangUp();
}

PseudoTerminal::Wait PseudoTerminal::wait(std::int64_t timeoutUs, int stopFd) {
    pollfd fds[3] = {{stopFd, POLLIN, 0}, {master_, POLLIN, 0}, {notices_, POLLIN, 0}};
    const nfds_t count = master_ >= 0 ? 3 : 1;
    timespec limit{};
    if (timeoutUs >= 0) {
        limit.tv_sec = static_cast<time_t>(timeoutUs / 1000000);
        limit.tv_nsec = static_cast<long>(timeoutUs % 1000000) * 1000;
    }
    const int ready = ::ppoll(fds, count, timeoutUs >= 0 ? &limit : nullptr, nullptr);
    if (ready <= 0)
        return Wait::Timeout; // or interrupted by a signal: the caller looks again
    if (fds[0].revents & POLLIN)
        return Wait::Stop;
    if (count > 1 && (fds[1].revents != 0 || fds[2].revents != 0))
        return Wait::Ready;
    return Wait::Timeout;
}

void PseudoTerminal::takeNotices() {
#ifdef __linux__
    if (notices_ < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(notices_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (const char* at = buffer; at < buffer + n;) {
            inotify_event event{};
            std::memcpy(&event, at, sizeof event);
            if (event.mask & IN_OPEN)
                ++openings_;
            if ((event.mask & IN_CLOSE) && openings_ > 0 && --openings_ == 0) {
                closeSeen_ = true;
                // What the sign sent that nobody read goes with the closed port, as on a
                // serial line.
                ::tcflush(keeper_, TCIFLUSH);
            }
            at += sizeof(inotify_event) + event.len;
        }
    }
#endif
}

bool PseudoTerminal::applicationPresent() const {
#ifdef __linux__
    return openings_ > 0;
#else
    return master_ >= 0;
#endif
}

bool PseudoTerminal::read(Bytes& out) {
    if (master_ < 0)
        return false;
    // Notices first: a close comes after the bytes the application wrote before it, so they
    // are all waiting when the notice is seen.
    takeNotices();
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n > 0) {
            out.insert(out.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: the line is empty
    }
    return std::exchange(closeSeen_, false);
}

bool PseudoTerminal::write(ByteView bytes) {
    takeNotices();
    if (master_ < 0 || !applicationPresent())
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
    closeAll();
    openings_ = 0;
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
