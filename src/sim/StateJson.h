#pragma once
// The state file: what every emulated sign has received, for tests and for support staff.

#include "sim/SignState.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace halvane::sim {

nlohmann::json itemToJson(const ItemFrame& item);
nlohmann::json signToJson(const SignState& sign);
// violations: the frames that broke a rule of the line; notMeasurable: the pauses the
// simulator read too late to judge (those frames were taken in).
nlohmann::json stateToJson(int startDisplayCount, const std::vector<SignState>& signs,
                           const std::vector<Violation>& violations = {},
                           const std::vector<Violation>& notMeasurable = {});

} // namespace halvane::sim
