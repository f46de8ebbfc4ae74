#pragma once
// In-memory serial lines for tests of the link: the application's side is a SerialPort, the
// other side is whatever the test scripts (usually a ScriptedSign). Bytes sent towards the
// application arrive when the injected clock reaches their delivery time, so waits and time
// limits are tested on a VirtualClock without real waiting.

#include "core/app/Clock.h"
#include "core/link/SerialPort.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace halvane::test {

class FakeLine {
  public:
    explicit FakeLine(const app::Clock& clock) : clock_(clock) {}

    // --- the far side (the sign) ---
    // Queues bytes for the application, visible delayMs after now on the clock.
    void sendToApplication(link::Bytes bytes, std::int64_t delayMs = 0);
    // Called for every byte the application writes (outside the line's lock).
    std::function<void(std::uint8_t)> onByteWritten;
    // Called whenever the application counts the waiting bytes (outside the lock); a test
    // can block here to keep a caller inside a port call.
    std::function<void()> onPoll;

    // --- what the application did ---
    struct Write {
        std::uint8_t byte;
        std::int64_t atMs;
    };
    std::vector<Write> writes() const;
    // Every drain the application asked for: how many bytes it had written by then, and when.
    struct Drain {
        std::size_t afterWrites;
        std::int64_t atMs;
    };
    std::vector<Drain> drains() const;
    link::Bytes written() const;
    // Every purge the application asked for: how many bytes it had written by then.
    std::vector<std::size_t> purgedAfterWrites() const;
    // Forgets the bytes written, the drains and the purges' positions.
    void clearWritten();
    int opens() const;
    // How many write calls of the port the bytes came in.
    int writeCalls() const;
    // Whether the application's side holds the line open now.
    bool isOpen() const;
    int purges() const;
    // Bytes received by the application's side and not read yet.
    std::size_t unread();

    // Makes the next opens fail with this error (until cleared).
    void failOpen(std::optional<Error> error);
    // The far side hangs up: the line still opens, but refuses every byte written.
    void hangUp();

    // --- used by FakeSerialPort ---
    Result<void> open();
    void close();
    std::size_t available();
    link::Bytes read(std::size_t n);
    // False when the line has hung up.
    bool write(std::uint8_t byte);
    void countWriteCall();
    void drain();
    void purge();

  private:
    void deliverDue();

    const app::Clock& clock_;
    mutable std::mutex mutex_;
    link::Bytes received_;
    std::multimap<std::int64_t, link::Bytes> pending_;
    std::vector<Write> writes_;
    std::vector<Drain> drains_;
    std::vector<std::size_t> purgedAfter_;
    std::optional<Error> openError_;
    bool open_ = false;
    bool hungUp_ = false;
    int opens_ = 0;
    int purges_ = 0;
    int writeCalls_ = 0;
};

// The application's end of a FakeLine.
class FakeSerialPort final : public link::SerialPort {
  public:
    explicit FakeSerialPort(std::function<FakeLine*(const std::string&)> lookup)
        : lookup_(std::move(lookup)) {}
    ~FakeSerialPort() override { close(); }

    Result<void> open(const std::string& path) override;
    bool isOpen() const override { return line_ != nullptr; }
    std::size_t bytesWaiting() override { return line_ ? line_->available() : 0; }
    link::Bytes read(std::size_t n) override { return line_ ? line_->read(n) : link::Bytes{}; }
    bool write(link::ByteView bytes) override;
    // Bytes reach the far side at once, so there is nothing to wait for; the drain is recorded.
    void drain(std::stop_token = {}) override {
        if (line_)
            line_->drain();
    }
    void purgeReceive(bool) override {
        if (line_)
            line_->purge();
    }
    void close() override;

  private:
    std::function<FakeLine*(const std::string&)> lookup_;
    FakeLine* line_ = nullptr;
};

// Device paths and their lines; the factory hands out ports that open them.
class FakePorts {
  public:
    explicit FakePorts(const app::Clock& clock) : clock_(clock) {}
    FakeLine& add(const std::string& path);
    FakeLine* find(const std::string& path);
    link::SerialPortFactory factory();

  private:
    const app::Clock& clock_;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<FakeLine>> lines_;
};

} // namespace halvane::test
