#pragma once
// The rules a sign holds each frame to beyond its checksum: values in range, the order of an
// upload's frames, bitmap sizes of the sign's model, animations it has in its library, and the
// framing of each line opening (preamble before a frame, FF 28 after an upload).

#include "sim/ReceivedFrame.h"
#include "sim/SignState.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace halvane::sim {

// The animation numbers of the catalogue shipped with the application, as they go on the wire
// (in every language of the user interface).
std::set<int> shippedAnimationCodes();

// Whether the sign with this serial number shows 24 pixel rows (the HD models) rather than 16.
bool hasTwentyFourRows(const std::string& address);

class RuleChecker {
  public:
    explicit RuleChecker(std::set<int> library) : library_(std::move(library)) {}

    // Adds to frame.violations what the frame breaks; sign is the addressed sign, if known.
    void check(ReceivedFrame& frame, const SignState* sign);
    // Violations that belong to no single frame (an upload left without its FF 28).
    std::vector<Violation> takeLineViolations();
    // The line has been quiet for good: an upload still open never got its FF 28.
    void finish();
    // An animation the sign received through an upgrade joins its library.
    void addAnimation(int number) { library_.insert(number); }

  private:
    void checkCommand(ReceivedFrame& frame);
    void checkItem(ReceivedFrame& frame, const SignState* sign);
    void uploadWithoutTrailer();

    struct Upload {
        bool open = false;
        bool started = false; // an item frame has come since the preamble
        std::uint8_t sequence = 0;
        std::uint8_t kind = 0;
        std::uint8_t part = 0;
        int groupIndex = 0;         // index of the frame in its bitmap group
        std::uint8_t groupBase = 0; // part byte of the group's first frame
        std::size_t at = 0;
    };

    std::set<int> library_;
    bool lineOpen_ = false;
    Upload upload_;
    std::vector<Violation> lineViolations_;
};

} // namespace halvane::sim
