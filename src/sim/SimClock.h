#pragma once
// The simulator's monotonic clock; tests may give it their own. Bytes are timed in microseconds:
// a pause of 5 ms before an F0 byte must be told from one of 4 ms.

#include <chrono>
#include <cstdint>

namespace halvane::sim {

class SimClock {
  public:
    virtual ~SimClock() = default;
    virtual std::int64_t steadyUs() const = 0;
    std::int64_t steadyMs() const { return steadyUs() / 1000; }
};

// std::chrono::steady_clock is CLOCK_MONOTONIC on Linux, the clock the application's own pauses
// are taken with.
class SystemSimClock final : public SimClock {
  public:
    std::int64_t steadyUs() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace halvane::sim
