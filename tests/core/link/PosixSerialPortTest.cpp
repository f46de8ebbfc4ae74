// The POSIX port on a pseudo-terminal, the way the simulator offers the sign's line.

#include "core/link/posix/PosixSerialPort.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using halvane::platform::PosixSerialPort;

class PseudoTerminalFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        device_ = ::ptsname(master_);
    }
    void TearDown() override { ::close(master_); }

    int master_ = -1;
    std::string device_;
};

TEST_F(PseudoTerminalFixture, ClosingGivesUpExclusiveUseSoTheLineCanBeOpenedAgain) {
    halvane::app::SystemClock clock;
    PosixSerialPort port(clock);
    for (int opening = 0; opening < 3; ++opening) {
        auto opened = port.open(device_);
        ASSERT_TRUE(opened.ok()) << "opening " << opening << ": " << opened.error().message;
        EXPECT_TRUE(port.writeByte(0x55));
        port.close();
    }
#ifdef TIOCGEXCL
    // Root may open an exclusive device anyway, so look at the flag itself.
    int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    int exclusive = -1;
    ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(fd);
#endif
    // The bytes may reach the other side in pieces; collect them.
    char received[3];
    std::size_t got = 0;
    for (int turn = 0; turn < 200 && got < sizeof received; ++turn) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            const ssize_t r = ::read(master_, received + got, sizeof received - got);
            if (r > 0)
                got += static_cast<std::size_t>(r);
        }
    }
    EXPECT_EQ(got, 3u);
}

// A pseudo-terminal takes bytes at once; the port still lets a pause begin only after the time
// the bytes take at 9600 baud 8N1 (1.0417 ms each), counted from when the line was idle.
TEST_F(PseudoTerminalFixture, DrainWaitsTheLineTimeOfTheBytesWritten) {
    halvane::app::VirtualClock clock;
    PosixSerialPort port(clock);
    ASSERT_TRUE(port.open(device_).ok());
    struct Step {
        int bytes;             // written before the drain
        std::int64_t idleMs;   // the line stays idle this long before the bytes are written
        std::int64_t drainsMs; // the time the drain waits
    } steps[] = {
        {96, 0, 100}, // 96 x 1.0417 ms = 100 ms
        {0, 0, 0},    // nothing written since: nothing to wait for
        {10, 0, 11},  // 10.4 ms, rounded up to the clock's milliseconds
        {1, 500, 2},  // after a quiet spell the count starts again (1.04 ms, rounded up)
    };
    for (const Step& step : steps) {
        clock.advance(step.idleMs);
        for (int i = 0; i < step.bytes; ++i)
            ASSERT_TRUE(port.writeByte(0xF0));
        const std::int64_t start = clock.steadyMs();
        port.drain();
        EXPECT_EQ(clock.steadyMs() - start, step.drainsMs) << step.bytes << " bytes";
    }
    // Time that has already passed counts: half the line time gone, half left to wait.
    for (int i = 0; i < 96; ++i)
        ASSERT_TRUE(port.writeByte(0x00));
    clock.advance(50);
    const std::int64_t start = clock.steadyMs();
    port.drain();
    EXPECT_EQ(clock.steadyMs() - start, 50);
    port.close();
}

// Whatever the line was left with by an earlier user, opening sets the sign's line: 9600 baud
// both ways, 8 data bits, no parity, 1 stop bit, no flow control of either kind, and raw bytes
// (no echo, no line editing, no translation of CR/LF, no signals, no output processing).
TEST_F(PseudoTerminalFixture, OpeningSetsTheSignsLineWhateverItWasBefore) {
    // The master side reads and writes the terminal settings of the device the port opens.
    termios before{};
    ASSERT_EQ(::tcgetattr(master_, &before), 0);
    before.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    before.c_cflag |= CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    before.c_iflag |= IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP;
    before.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    before.c_oflag |= OPOST;
    ASSERT_EQ(::cfsetispeed(&before, B19200), 0);
    ASSERT_EQ(::cfsetospeed(&before, B19200), 0);
    ASSERT_EQ(::tcsetattr(master_, TCSANOW, &before), 0);
    termios hostile{};
    ASSERT_EQ(::tcgetattr(master_, &hostile), 0);
    ASSERT_EQ(::cfgetospeed(&hostile), static_cast<speed_t>(B19200));
    ASSERT_TRUE(hostile.c_iflag & IXOFF);

    halvane::app::SystemClock clock;
    PosixSerialPort port(clock);
    auto opened = port.open(device_);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    termios line{};
    ASSERT_EQ(::tcgetattr(master_, &line), 0);
    port.close();

    EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(line.c_cflag & PARENB) << "parity";
    EXPECT_FALSE(line.c_cflag & CSTOPB) << "two stop bits";
    EXPECT_FALSE(line.c_cflag & CRTSCTS) << "hardware flow control";
    EXPECT_TRUE(line.c_cflag & CREAD) << "receiver off";
    EXPECT_TRUE(line.c_cflag & CLOCAL) << "modem lines obeyed";
    EXPECT_FALSE(line.c_iflag & (IXON | IXOFF | IXANY)) << "XON/XOFF flow control";
    EXPECT_FALSE(line.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | PARMRK | BRKINT))
        << "input translation";
    EXPECT_FALSE(line.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN)) << "line discipline";
    EXPECT_FALSE(line.c_oflag & OPOST) << "output processing";
}

// A port that cannot be opened says which device and what kind of failure, so the port error
// window can give the right advice (join the group, close the other program, plug it in).
TEST_F(PseudoTerminalFixture, AFailedOpeningNamesTheDeviceAndItsKind) {
    halvane::app::SystemClock clock;
    halvane::test::TempDir dir;
    dir.write("plain.txt", "not a serial port");
    PosixSerialPort holder(clock);
    ASSERT_TRUE(holder.open(device_).ok());
    struct Case {
        const char* label;
        std::string path;
        halvane::ErrorKind kind;
        std::string file;
    } cases[] = {
        {"none chosen", "", halvane::ErrorKind::NotFound, ""},
        {"missing device", (dir / "ttyMissing0").string(), halvane::ErrorKind::NotFound,
         (dir / "ttyMissing0").string()},
        {"held by another port", device_, halvane::ErrorKind::Busy, device_},
        {"not a serial line", (dir / "plain.txt").string(), halvane::ErrorKind::Port,
         (dir / "plain.txt").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PosixSerialPort port(clock);
        const auto opened = port.open(c.path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().kind, c.kind) << opened.error().message;
        EXPECT_EQ(opened.error().file, c.file);
        EXPECT_FALSE(opened.error().message.empty());
        EXPECT_FALSE(port.isOpen());
    }
    if (::geteuid() != 0) {
        // Root opens whatever the permissions say; everyone else is refused a device they may
        // not use, with the group to join.
        PosixSerialPort port(clock);
        holder.close();
        ASSERT_EQ(::chmod(device_.c_str(), 0), 0);
        const auto opened = port.open(device_);
        ::chmod(device_.c_str(), 0620);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().kind, halvane::ErrorKind::Denied);
        EXPECT_EQ(opened.error().file, device_);
        EXPECT_NE(opened.error().message.find("usermod -aG"), std::string::npos);
    }
}

} // namespace
