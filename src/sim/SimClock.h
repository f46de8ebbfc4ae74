#pragma once
// The simulator's monotonic clock in milliseconds; tests may give it their own.

#include <chrono>
#include <cstdint>

namespace halvane::sim {

class SimClock {
  public:
    virtual ~SimClock() = default;
    virtual std::int64_t steadyMs() const = 0;
};

class SystemSimClock final : public SimClock {
  public:
    std::int64_t steadyMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace halvane::sim
