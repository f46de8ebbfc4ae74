#pragma once
// Turns what the cutter took off the line into the frames the sign understands.

#include "sim/FrameCutter.h"
#include "sim/ReceivedFrame.h"

#include <vector>

namespace halvane::sim {

std::vector<ReceivedFrame> classifyEvent(const LineEvent& event);

} // namespace halvane::sim
