/*
 * Simulates a serial connection in memory. A FakeLine holds both sides' state under one mutex,
 * FakeSerialPort is the application's handle on a line, and FakePorts owns the lines by device
 * path. Bytes from the far side wait in a queue keyed by time. They move to the receive buffer
 * when available, read or purge runs and the clock has reached their time. Writes, drains and
 * purges are recorded against the clock or the write count, so tests can check the order of calls.
 */
#include "support/FakeSerialPort.h"

#include <algorithm>

namespace halvane::test {

using link::Bytes;

void FakeLine::sendToApplication(Bytes bytes, std::int64_t delayMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A negative delay counts as zero. Bytes due at the same time keep their sending order,
    // because a multimap inserts equal keys after the existing ones. Example: sent at 100 ms with
    // a delay of 10, they become readable once the clock reads 110.
    pending_.emplace(clock_.steadyMs() + std::max<std::int64_t>(0, delayMs), std::move(bytes));
}

std::vector<FakeLine::Write> FakeLine::writes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

std::vector<FakeLine::Drain> FakeLine::drains() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return drains_;
}

Bytes FakeLine::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Bytes out;
    for (const Write& w : writes_)
        out.push_back(w.byte);
    return out;
}

std::vector<std::size_t> FakeLine::purgedAfterWrites() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return purgedAfter_;
}

// The counts of opens, write calls and purges are kept, and so are the bytes waiting to be read.
void FakeLine::clearWritten() {
    std::lock_guard<std::mutex> lock(mutex_);
    writes_.clear();
    drains_.clear();
    purgedAfter_.clear();
}

int FakeLine::opens() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
}

int FakeLine::writeCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writeCalls_;
}

void FakeLine::countWriteCall() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++writeCalls_;
}

int FakeLine::purges() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return purges_;
}

std::size_t FakeLine::unread() {
    return available();
}

void FakeLine::failOpen(std::optional<Error> error) {
    std::lock_guard<std::mutex> lock(mutex_);
    openError_ = std::move(error);
}

// A configured failure wins even over Busy. A second open of a line that is already open fails
// with Busy, and only successful opens are counted.
Result<void> FakeLine::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (openError_)
        return *openError_;
    if (open_)
        return Error{ErrorKind::Busy, "", "fake line is busy"};
    open_ = true;
    ++opens_;
    return {};
}

bool FakeLine::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

void FakeLine::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
}

// The caller must hold mutex_.
void FakeLine::deliverDue() {
    const std::int64_t now = clock_.steadyMs();
    while (!pending_.empty() && pending_.begin()->first <= now) {
        const Bytes& b = pending_.begin()->second;
        received_.insert(received_.end(), b.begin(), b.end());
        pending_.erase(pending_.begin());
    }
}

// onPoll runs before the lock is taken, so a test that blocks inside it does not stop the far side
// from queueing bytes.
std::size_t FakeLine::available() {
    if (onPoll)
        onPoll();
    std::lock_guard<std::mutex> lock(mutex_);
    deliverDue();
    return received_.size();
}

Bytes FakeLine::read(std::size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    deliverDue();
    n = std::min(n, received_.size());
    Bytes out(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

void FakeLine::hangUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    hungUp_ = true;
}

// The lock is released before onByteWritten because ScriptedSign answers from that callback
// through sendToApplication, which locks the same non-recursive mutex. A refused byte is not
// recorded.
bool FakeLine::write(std::uint8_t byte) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hungUp_)
            return false;
        writes_.push_back({byte, clock_.steadyMs()});
    }
    if (onByteWritten)
        onByteWritten(byte);
    return true;
}

void FakeLine::drain() {
    std::lock_guard<std::mutex> lock(mutex_);
    drains_.push_back({writes_.size(), clock_.steadyMs()});
}

// Bytes that are already due are dropped too. Bytes scheduled for later survive and arrive after
// the purge.
void FakeLine::purge() {
    std::lock_guard<std::mutex> lock(mutex_);
    deliverDue();
    received_.clear();
    purgedAfter_.push_back(writes_.size());
    ++purges_;
}

// Any line opened before is closed first, so a failed open leaves the port closed.
Result<void> FakeSerialPort::open(const std::string& path) {
    close();
    FakeLine* line = lookup_(path);
    if (!line)
        return Error{ErrorKind::NotFound, path, "No such device: " + path + "."};
    if (auto opened = line->open(); !opened)
        return opened;
    line_ = line;
    return {};
}

bool FakeSerialPort::write(link::ByteView bytes) {
    if (!line_)
        return false;
    // The call is counted even when it is empty or refused. On a refusal, the bytes written before
    // it stay recorded.
    line_->countWriteCall();
    for (const std::uint8_t byte : bytes)
        if (!line_->write(byte))
            return false;
    return true;
}

void FakeSerialPort::close() {
    if (line_) {
        line_->close();
        line_ = nullptr;
    }
}

// Adding a path that exists returns the same line. The unique_ptr keeps each line's address fixed
// while the map grows.
FakeLine& FakePorts::add(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = lines_[path];
    if (!slot)
        slot = std::make_unique<FakeLine>(clock_);
    return *slot;
}

FakeLine* FakePorts::find(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = lines_.find(path);
    return it == lines_.end() ? nullptr : it->second.get();
}

// The ports look lines up through this object, so it must outlive every port the factory makes.
link::SerialPortFactory FakePorts::factory() {
    return [this] {
        return std::make_unique<FakeSerialPort>([this](const std::string& p) { return find(p); });
    };
}

} // namespace halvane::test
