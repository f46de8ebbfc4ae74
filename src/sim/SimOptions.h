#pragma once
// The simulator's command line, once parsed.

#include "sim/Faults.h"
#include "sim/SignState.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::sim {

struct SimOptions {
    std::filesystem::path link;
    std::vector<SignConfig> signs;
    std::optional<std::filesystem::path> stateFile;
    std::optional<std::filesystem::path> logFile;
    std::optional<std::filesystem::path> viewDir;
    std::optional<std::filesystem::path> dumpDir;
    bool ascii = false;
    int latencyMs = 20;
    bool instant = false;
    // A frame left incomplete this long is given up, so a sender that stopped halfway does not
    // hide the frames that follow.
    int incompleteFrameMs = 200;
    FaultSettings faults;
    // Frames that break a rule are still taken in and answered (the breach is recorded).
    bool lenient = false;
    // Realtime only: a pause may be this much shorter than the line's rule before it counts.
    int timingToleranceMs = 2;
    // The animation numbers the signs hold; empty: those of the shipped catalogue.
    std::vector<int> library;
};

// "SERIAL[,version=HHHHHHHH][,counter=N][,service=A:B:C:D]". Throws std::invalid_argument
// with a message that names the bad part.
SignConfig parseSignOption(const std::string& option);

} // namespace halvane::sim
