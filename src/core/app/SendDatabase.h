#pragma once
// The send job record: which signs the next job talks to and the bodies it carries for the
// brightness and the schedule. One program-wide instance lives in AppContext; the device
// selection fills the targets, a send's preparation fills the bodies from the settings, and
// the send plan carries a copy to the job.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::app {

// What a send job does.
enum class SendJobKind : std::uint8_t { Full = 0, Clock = 1, Brightness = 2, Schedule = 3 };

// One target sign of the job.
struct SendTarget {
    std::string Number;     // the sign's address (`SignAddress`, e.g. "LD010-0001")
    std::uint8_t Style = 0; // per-sign style byte; 0 whenever a sign is selected
};

struct SendDatabase {
    // The record holds at most this many targets.
    static constexpr std::size_t kMaxTargets = 61;

    std::vector<SendTarget> targets; // in selection order; `Count` is its size

    // Brightness command byte (0xDC normal, 0xDE special program) followed by the level
    // character '0'..'3'. Empty until a send sets it.
    std::vector<std::uint8_t> Brightness;
    std::string Timeness;  // weekly schedule digits (week or special form)
    std::string TimeStop;  // switch-off time digits, or "2400"
    std::string TimeStart; // switch-on time digits, or "2400"

    std::size_t Count() const { return targets.size(); }

    void clearTargets() { targets.clear(); }
    // Appends a target with style 0. False (and nothing added) when the record is full.
    bool addTarget(std::string_view address) {
        if (targets.size() >= kMaxTargets)
            return false;
        targets.push_back({std::string(address), 0});
        return true;
    }
};

} // namespace halvane::app