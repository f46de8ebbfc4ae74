#pragma once
// A virtual clock for code that sleeps on several threads at once: each thread's sleeps move
// only that thread's time, as real parallel sleeps would, so one probe that waits out its
// limits cannot use up the time of another. advance() moves every thread's time.

#include "core/app/Clock.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace halvane::test {

class ParallelVirtualClock final : public app::Clock {
  public:
    app::LocalTime localNow() const override { return app::LocalTime{2024, 3, 5, 14, 30, 0, 2}; }
    std::int64_t steadyMs() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = own_.find(std::this_thread::get_id());
        return shared_ + (it == own_.end() ? 0 : it->second);
    }
    void sleepMs(std::int64_t ms) override {
        if (ms <= 0)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        own_[std::this_thread::get_id()] += ms;
    }
    void advance(std::int64_t ms) {
        std::lock_guard<std::mutex> lock(mutex_);
        shared_ += ms;
    }

  private:
    mutable std::mutex mutex_;
    std::int64_t shared_ = 0;
    std::map<std::thread::id, std::int64_t> own_;
};

} // namespace halvane::test
