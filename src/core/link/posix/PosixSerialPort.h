#pragma once
// The serial port on POSIX systems: termios, exclusive access, non-blocking reads and writes.
//
// Writes only queue bytes in the driver, so drain() waits for them to leave: tcdrain for what
// the driver holds, then, for the time the bytes take at 9600 baud 8N1 (10 bits, 1.0417 ms a
// byte), a sleep on the injected clock until that time has passed since the line was last
// idle. On a device with a real line the second wait is already over when tcdrain returns; a
// pseudo-terminal has no line rate, so there it supplies the line time.
//
// It belongs to the link, whose SerialPort it implements; the platform namespace marks it as
// code for one kind of system, beside the platform layer's own POSIX files.

#include "core/app/Clock.h"
#include "core/link/SerialPort.h"

#include <cstdint>

namespace halvane::platform {

class PosixSerialPort final : public link::SerialPort {
  public:
    explicit PosixSerialPort(app::Clock& clock) : clock_(clock) {}
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    Result<void> open(const std::string& path) override;
    bool isOpen() const override { return fd_ >= 0; }
    std::size_t bytesWaiting() override;
    link::Bytes read(std::size_t n) override;
    bool write(link::ByteView bytes) override;
    void drain(std::stop_token stop = {}) override;
    bool waitForInput(std::int64_t maxMs, std::stop_token stop) override;
    void discardOutput() override;
    void purgeReceive(bool abortPending = false) override;
    void close() override;

    // Ports that measure their line time on clock (which must outlive them).
    static link::SerialPortFactory factory(app::Clock& clock);

    // One byte takes 10 bits / 9600 baud = 25/24 ms on the line; counting line time in 1/24 ms
    // keeps that exact.
    static constexpr std::int64_t kLineUnitsPerMs = 24;
    static constexpr std::int64_t kLineUnitsPerByte = 25;
    // The longest a wait for input blocks before it looks at the stop request again.
    static constexpr std::int64_t kStopSliceMs = 20;

  private:
    app::Clock& clock_;
    int fd_ = -1;
    std::string path_;
    // When the last byte written will have left the line, in line units of the clock's
    // steady time.
    std::int64_t lineFreeAt_ = 0;
};

// The group that owns a device file ("dialout", "uucp"), or empty when it cannot be read.
std::string owningGroupOf(const std::string& path);

} // namespace halvane::platform