#pragma once
// The state file: what every emulated sign has received, for tests and for support staff.

#include "sim/SignState.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace halvane::sim {

nlohmann::json itemToJson(const ItemFrame& item);
nlohmann::json signToJson(const SignState& sign);
nlohmann::json stateToJson(int startDisplayCount, const std::vector<SignState>& signs,
                           const std::vector<Violation>& violations = {});

} // namespace halvane::sim
