#pragma once
// The serial port on POSIX systems: termios, exclusive access, non-blocking reads.

#include "core/link/SerialPort.h"

namespace halvane::link {

class PosixSerialPort final : public SerialPort {
  public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort &) = delete;
    PosixSerialPort &operator=(const PosixSerialPort &) = delete;

    std::optional<PortError> open(const std::string &path) override;
    bool isOpen() const override { return fd_ >= 0; }
    std::size_t bytesWaiting() override;
    Bytes read(std::size_t n) override;
    bool writeByte(std::uint8_t byte) override;
    void purgeReceive(bool abortPending = false) override;
    void close() override;

    static SerialPortFactory factory();

  private:
    int fd_ = -1;
    std::string path_;
};

// The group that owns a device file ("dialout", "uucp"), or empty when it cannot be read.
std::string owningGroupOf(const std::string &path);

} // namespace halvane::link
