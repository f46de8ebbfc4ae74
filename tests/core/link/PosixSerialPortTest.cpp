// The POSIX port on a pseudo-terminal, the way the simulator offers the sign's line.

#include "core/link/PosixSerialPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using halvane::link::PosixSerialPort;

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
    PosixSerialPort port;
    for (int opening = 0; opening < 3; ++opening) {
        auto error = port.open(device_);
        ASSERT_FALSE(error.has_value()) << "opening " << opening << ": " << error->message;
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

} // namespace
