#pragma once
// The sign's receiver: collects the bytes as they arrive and cuts them into frames. Bytes that
// fit no frame are dropped one at a time until a preamble, a frame start or 0x7E lines up again.

#include "sim/FrameParser.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace halvane::sim {

class FrameReceiver {
public:
    void feed(ByteView bytes, std::int64_t nowMs);
    // Frames complete so far, in order; consecutive skipped bytes come as one Skipped entry.
    // With final, an incomplete tail is given up instead of awaited.
    std::vector<ReceivedFrame> take(bool final = false);
    // The application closed the line: the next frames need a fresh preamble.
    void lineClosed() { inSession_ = false; }

    bool hasPendingBytes() const { return !buffer_.empty(); }
    std::int64_t lastByteMs() const { return lastByteMs_; }

private:
    Bytes buffer_;
    std::deque<std::int64_t> arrivalMs_;
    std::int64_t lastByteMs_ = 0;
    bool inSession_ = false;
};

} // namespace halvane::sim
