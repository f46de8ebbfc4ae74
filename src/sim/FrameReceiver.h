#pragma once
// The sign's receiver: collects the bytes as they arrive and cuts them into frames with the
// link layer's stream parser. Bytes that fit no frame are dropped until a preamble, a frame
// start or 0x7E lines up again.

#include "core/link/CommandFrame.h"
#include "sim/ReceivedFrame.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace halvane::sim {

class FrameReceiver {
public:
    void feed(ByteView bytes, std::int64_t nowMs);
    // Frames complete so far, in order. With final (the line has been quiet), whatever is
    // still held is given up: an incomplete frame comes out as skipped bytes.
    std::vector<ReceivedFrame> take(bool final = false);

    bool hasPendingBytes() const { return !pending_.empty(); }
    std::int64_t lastByteMs() const { return lastByteMs_; }

private:
    bool pendingEndsInStartDisplay() const;
    void consume(const link::CommandStreamEvent& event, std::vector<ReceivedFrame>& frames);

    link::CommandFrameParser parser_;
    // The bytes the parser holds, with their arrival times, so each frame knows when its
    // first byte came.
    Bytes pending_;
    std::deque<std::int64_t> arrivalMs_;
    std::int64_t lastByteMs_ = 0;
};

} // namespace halvane::sim
