#pragma once
// Every piece of core code that reads the time or pauses goes through a Clock, so tests can
// run the serial waits and the preview engine on a virtual clock without real waiting.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <stop_token>

namespace halvane::app {

// Broken-down local time as the sign and the schedules understand it.
struct LocalTime {
    int year = 2000;   // e.g. 2024
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;      // 0..23
    int minute = 0;    // 0..59
    int second = 0;    // 0..59
    int dayOfWeek = 6; // 1 = Monday .. 7 = Sunday
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Wall-clock local time (clock command, date windows, previews).
    virtual LocalTime localNow() const = 0;
    // Monotonic milliseconds for measuring waits.
    virtual std::int64_t steadyMs() const = 0;
    // Pauses the calling thread (a real sleep on the system clock; an instant advance on a
    // virtual one).
    virtual void sleepMs(std::int64_t ms) = 0;
    // As sleepMs, but returns early once a stop is requested on the token; false then. The
    // default sleeps in slices of at most 10 ms and looks at the token between them (one
    // sleepMs when the token can never be stopped).
    virtual bool sleepUnlessStopped(std::int64_t ms, std::stop_token stop);
};

// Day of week (1 = Monday .. 7 = Sunday) of a Gregorian date.
int dayOfWeekOf(int year, int month, int day);

class SystemClock final : public Clock {
  public:
    LocalTime localNow() const override;
    std::int64_t steadyMs() const override;
    void sleepMs(std::int64_t ms) override;
    // Wakes at once on a stop request.
    bool sleepUnlessStopped(std::int64_t ms, std::stop_token stop) override;
};

// A clock that only moves when told to. sleepMs advances it at once, so code that waits for
// a sign runs in microseconds under test. Safe to share between threads (the port detection
// runs one probe per thread on the same clock); every sleeping thread moves the shared time.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(LocalTime start = LocalTime{2024, 3, 5, 14, 30, 0, 2}) : local_(start) {}
    LocalTime localNow() const override {
        std::lock_guard<std::mutex> lock(localMutex_);
        return local_;
    }
    std::int64_t steadyMs() const override { return steady_.load(); }
    void sleepMs(std::int64_t ms) override {
        if (ms > 0)
            steady_ += ms;
    }
    void advance(std::int64_t ms) { steady_ += ms; }
    void setLocal(const LocalTime& t) {
        std::lock_guard<std::mutex> lock(localMutex_);
        local_ = t;
    }

  private:
    mutable std::mutex localMutex_;
    LocalTime local_;
    std::atomic<std::int64_t> steady_{0};
};

} // namespace halvane::app