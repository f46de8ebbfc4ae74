#pragma once
// Turns the link layer's stream events into what the sign makes of them: which command, with
// which body, and whether its checksum holds.

#include "core/link/CommandFrame.h"
#include "sim/ReceivedFrame.h"

#include <vector>

namespace halvane::sim {

// One event may give several entries: raw bytes can hold "Startdisplay" between noise.
std::vector<ReceivedFrame> classifyEvent(const link::CommandStreamEvent& event);

} // namespace halvane::sim
