#include "core/link/posix/PosixSerialPort.h"

#include "core/platform/PlatformMessages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace halvane::platform {

std::string owningGroupOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    std::vector<char> buffer(4096);
    struct group grp {};
    struct group* found = nullptr;
    if (::getgrgid_r(st.st_gid, &grp, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::to_string(st.st_gid);
    return found->gr_name;
}

namespace {

Error openError(const std::string& path, int err) {
    switch (err) {
    case EACCES:
    case EPERM: {
        std::string group = owningGroupOf(path);
        if (group.empty())
            group = "dialout";
        return keyedError(ErrorKind::Denied, path, messages::kPortDenied, {path, group});
    }
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return keyedError(ErrorKind::NotFound, path, messages::kPortMissing, {path});
    case EAGAIN:
        // A terminal whose other side has just hung up is being torn down.
        return keyedError(ErrorKind::NotFound, path, messages::kPortHungUp, {path});
    case EBUSY:
        return keyedError(ErrorKind::Busy, path, messages::kPortBusy, {path});
    default:
        return keyedError(ErrorKind::Port, path, messages::kPortOpenFailed,
                          {path, std::strerror(err)});
    }
}

bool configureLine(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    // Raw bytes both ways: the frames are binary, and a terminal line discipline would eat
    // or translate some of them (0x11/0x13 as XON/XOFF, CR/LF mapping, echo).
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0)
        return false;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

PosixSerialPort::~PosixSerialPort() {
    close();
}

Result<void> PosixSerialPort::open(const std::string& path) {
    close();
    if (path.empty())
        return keyedError(ErrorKind::NotFound, "", messages::kPortNotChosen);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return openError(path, errno);
    // Exclusive: TIOCEXCL stops later opens by other programs; the advisory lock also keeps
    // out a second Halvane process run by root, which TIOCEXCL does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return openError(path, err == EWOULDBLOCK ? EBUSY : err);
    }
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        const int err = errno;
        ::close(fd);
        return openError(path, err);
    }
    if (!configureLine(fd)) {
        const int err = errno;
        ::close(fd);
        return keyedError(ErrorKind::Port, path, messages::kPortNotSerial,
                          {path, std::strerror(err)});
    }
    fd_ = fd;
    path_ = path;
    return {};
}

std::size_t PosixSerialPort::bytesWaiting() {
    if (fd_ < 0)
        return 0;
    // On a pseudo-terminal the count lags a write on the other side until the line discipline
    // has taken the bytes in; polling first makes the kernel do that.
    pollfd p{fd_, POLLIN, 0};
    (void)::poll(&p, 1, 0);
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return static_cast<std::size_t>(count);
}

link::Bytes PosixSerialPort::read(std::size_t n) {
    link::Bytes out;
    if (fd_ < 0 || n == 0)
        return out;
    out.resize(n);
    std::size_t got = 0;
    int idleTurns = 0;
    while (got < n && idleTurns < 20) {
        const ssize_t r = ::read(fd_, out.data() + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            idleTurns = 0;
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EINTR)
            break;
        // Counted bytes not yet readable: give the driver a moment (bounded).
        pollfd p{fd_, POLLIN, 0};
        (void)::poll(&p, 1, 5);
        ++idleTurns;
    }
    out.resize(got);
    return out;
}

bool PosixSerialPort::write(link::ByteView bytes) {
    if (fd_ < 0)
        return false;
    // One write for the whole run; the driver may take it in parts when its queue is full.
    std::size_t done = 0;
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            stalls = 0;
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // A queue that takes nothing for two seconds belongs to a line that is gone.
        if (++stalls > 200)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        (void)::poll(&p, 1, 10);
    }
    // The bytes go on the line after those still queued, or now when the line is idle.
    const std::int64_t now = clock_.steadyMs() * kLineUnitsPerMs;
    lineFreeAt_ =
        std::max(lineFreeAt_, now) + kLineUnitsPerByte * static_cast<std::int64_t>(bytes.size());
    return true;
}

void PosixSerialPort::drain(std::stop_token stop) {
    if (fd_ < 0)
        return;
    // Blocks until the driver's output queue is empty (on a real line: transmitted).
    while (::tcdrain(fd_) != 0 && errno == EINTR) {
    }
    const std::int64_t left = lineFreeAt_ - clock_.steadyMs() * kLineUnitsPerMs;
    if (left > 0)
        clock_.sleepUnlessStopped((left + kLineUnitsPerMs - 1) / kLineUnitsPerMs, stop);
}

bool PosixSerialPort::waitForInput(std::int64_t maxMs, std::stop_token stop) {
    if (fd_ < 0 || maxMs <= 0 || stop.stop_requested())
        return fd_ >= 0;
    // Slices keep a stop request from waiting for the whole limit; each slice is a real block
    // in the kernel, not a turn of a loop.
    const int slice = static_cast<int>(std::min<std::int64_t>(maxMs, kStopSliceMs));
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, slice);
    if (ready > 0 && (p.revents & POLLIN) == 0) {
        // Hung up or in error with nothing to read: poll would return at once every time, so
        // the slice is slept instead.
        clock_.sleepUnlessStopped(slice, stop);
    }
    return true;
}

void PosixSerialPort::discardOutput() {
    if (fd_ < 0)
        return;
    ::tcflush(fd_, TCOFLUSH);
    lineFreeAt_ = 0;
}

void PosixSerialPort::purgeReceive(bool /*abortPending*/) {
    // Reads never block here, so there is nothing to abort.
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
}

void PosixSerialPort::close() {
    if (fd_ >= 0) {
        // Give up exclusive use before closing: on a pseudo-terminal (the simulator) the other
        // side keeps the device alive, so the flag would outlive this opening and refuse every
        // later one to a user without root rights.
        (void)::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
}

link::SerialPortFactory PosixSerialPort::factory(app::Clock& clock) {
    return [&clock] { return std::make_unique<PosixSerialPort>(clock); };
}

} // namespace halvane::platform