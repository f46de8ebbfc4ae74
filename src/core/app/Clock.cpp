/*
 * Provides the real system clock, the sliced default wait that any other Clock inherits, and a
 * day-of-week formula.
 */
#include "core/app/Clock.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <thread>

namespace halvane::app {

// January and February count as months of the previous year so that a leap day falls at the year's
// end. 2024-03-05 gives 2024+506-20+5+2+5 = 2522, and 2522 % 7 = 2, Tuesday; a Sunday result of 0
// becomes 7.
int dayOfWeekOf(int year, int month, int day) {
    // Sakamoto's method: 0 = Sunday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        year -= 1;
    const int sundayBased =
        (year + year / 4 - year / 100 + year / 400 + offsets[(month - 1) % 12] + day) % 7;
    return sundayBased == 0 ? 7 : sundayBased;
}

LocalTime SystemClock::localNow() const {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    // A leap second can give tm_sec 60, which is held at 59 to keep LocalTime in its range.
    t.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    t.dayOfWeek = parts.tm_wday == 0 ? 7 : parts.tm_wday;
    return t;
}

std::int64_t SystemClock::steadyMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(std::int64_t ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool Clock::sleepUnlessStopped(std::int64_t ms, std::stop_token stop) {
    if (!stop.stop_possible()) {
        sleepMs(ms);
        return true;
    }
    const std::int64_t start = steadyMs();
    while (!stop.stop_requested()) {
        // Measured with steadyMs, so on a VirtualClock each slice of at most 10 ms advances the
        // time and the wait still ends after the full amount.
        const std::int64_t left = ms - (steadyMs() - start);
        if (left <= 0)
            return true;
        sleepMs(std::min<std::int64_t>(left, 10));
    }
    return false;
}

bool SystemClock::sleepUnlessStopped(std::int64_t ms, std::stop_token stop) {
    if (!stop.stop_possible()) {
        sleepMs(ms);
        return true;
    }
    // A condition variable woken by the stop request: the sleep keeps its precision and
    // still ends at once on a stop.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The predicate is always false, so only the stop request or the deadline ends the wait; the
    // result is false whenever a stop was requested by then, even at the deadline.
    wake.wait_until(lock, stop, until, [] { return false; });
    return !stop.stop_requested();
}

} // namespace halvane::app
