#pragma once
// One serial port, as the transport uses it: opened for one exchange, configured for the
// sign's line (9600 baud, 8 data bits, no parity, 1 stop bit, raw, no flow control), waited
// on and polled for bytes, written one run of bytes at a time (a run ends where the sign needs
// a pause), drained before every pause, closed again.
//
// Implementations: PosixSerialPort (devices and pseudo-terminals), and in tests an in-memory
// port with a scripted sign. A port object may be opened and closed many times.

#include "core/Result.h"
#include "core/link/Bytes.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace halvane::link {

class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Opens the device exclusively and configures the line. A failure names the device (file)
    // and has the kind a window acts on: Denied (the user may not use the device; the message
    // names the group to join), Busy (another program holds it), NotFound (no such device, or
    // none chosen), Port otherwise. The message is a whole sentence that says what to do.
    virtual Result<void> open(const std::string& path) = 0;
    virtual bool isOpen() const = 0;
    // Bytes received and not yet read.
    virtual std::size_t bytesWaiting() = 0;
    // Reads up to n bytes that are waiting (never blocks for long).
    virtual Bytes read(std::size_t n) = 0;
    // Writes the bytes in order; false when the line refused them. They may still be queued in
    // the driver when this returns.
    virtual bool write(ByteView bytes) = 0;
    bool writeByte(std::uint8_t byte) { return write(ByteView(&byte, 1)); }
    // Returns once every byte written so far has left the line, so a pause that follows
    // really is silence on the wire; or at once when a stop is requested on the token.
    // Nothing to do when nothing is queued or the port is closed.
    virtual void drain(std::stop_token stop = {}) = 0;
    // Blocks until received bytes are waiting, for at most maxMs, returning early on a stop
    // request (and possibly for no reason). False when this port cannot wait for its input:
    // the caller then pauses on its own clock before it looks again.
    virtual bool waitForInput(std::int64_t maxMs, std::stop_token stop) {
        (void)maxMs;
        (void)stop;
        return false;
    }
    // Throws away the bytes written and still queued, so that closing does not wait for them
    // (a job that is stopped closes at once). Nothing to do by default.
    virtual void discardOutput() {}
    // Throws away received bytes; abortPending also ends reads in progress (no effect where
    // reads never block).
    virtual void purgeReceive(bool abortPending = false) = 0;
    // Safe to call when not open.
    virtual void close() = 0;
};

// Creates a fresh, closed port. Exchanges create one per opening; detection one per probe
// thread, so a factory must be callable from several threads at once.
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

} // namespace halvane::link
