#pragma once
// What the sign sends back for each frame, as the application's waits expect it.

#include "sim/SignState.h"

#include <optional>

namespace halvane::sim {

struct EscapedAnswerFaults {
    bool badCrc = false;
    std::optional<std::uint8_t> status; // status byte of escaped answers other than the version
};

// The answer to a frame, after the sign's state has taken the frame in. Nothing for frames
// the sign does not answer (bad checksums, the lone trailer, "Startdisplay").
std::optional<Bytes> answerFor(const SignState& sign, const ReceivedFrame& frame,
                               const EscapedAnswerFaults& faults = {});

} // namespace halvane::sim
