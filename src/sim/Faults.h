#pragma once
// Misbehaviours the simulator can be told to show, so the application's error paths can be
// exercised without a broken sign.

#include "sim/SignAnswers.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvane::sim {

struct FaultSettings {
    bool silent = false; // never answer
    int dropAck = 0;     // every Nth answer is not sent
    int wrongAck = 0;    // every Nth answer has a wrong first byte
    int noise = 0;       // N garbage bytes in front of every answer
    bool flood = false;  // more than 11 bytes instead of each answer
    int hangupAfter = 0; // close the line after N frames
    int slowMs = 0;      // extra delay of every answer
    EscapedAnswerFaults escaped;
};

// Adds one "--fault" value ("silent", "drop-ack=3", ...). Throws std::invalid_argument with a
// message naming the bad value.
void addFault(FaultSettings& faults, const std::string& fault);

// Turns an answer into what is actually sent, counting answers for the every-Nth faults.
class FaultInjector {
  public:
    explicit FaultInjector(FaultSettings settings) : settings_(settings) {}

    const FaultSettings& settings() const { return settings_; }
    // Nothing when the answer is not to be sent.
    std::optional<Bytes> shape(Bytes answer);

  private:
    FaultSettings settings_;
    int answers_ = 0;
    std::uint32_t noiseState_ = 0x2545F491;
};

// The flood answer is this long: anything above 11 bytes makes the application give up.
constexpr std::size_t kFloodLength = 24;

} // namespace halvane::sim
