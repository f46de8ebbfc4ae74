#pragma once
// The sign's receiver: collects the bytes as they arrive and cuts them into frames. Bytes that fit
// no frame are dropped until a preamble, a frame start or 0x7E lines up again.
//
// A pseudo-terminal hands over at once what the application wrote, while a real line takes
// 10 bits per byte at 9600 baud; the receiver keeps that line time itself, so a frame ends and
// the line falls quiet when the last byte would have come in over a real line.

#include "sim/FrameCutter.h"
#include "sim/ReceivedFrame.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace halvane::sim {

class FrameReceiver {
  public:
    void feed(ByteView bytes, std::int64_t nowMs);
    // Frames complete so far, in order. With final (the line has been quiet), whatever is
    // still held is given up: an incomplete frame comes out as skipped bytes.
    std::vector<ReceivedFrame> take(bool final = false);

    bool hasPendingBytes() const { return !pending_.empty(); }
    // When the last byte fed has come in over the line (the line is quiet from then on).
    std::int64_t lastByteMs() const { return lastByteMs_; }

  private:
    void consume(const LineEvent& event, std::vector<ReceivedFrame>& frames);

    FrameCutter cutter_;
    // The bytes the parser holds, with their arrival times and the times they have come in
    // over the line (line units), so each frame knows when its first byte came and when its
    // last one was complete.
    Bytes pending_;
    std::deque<std::int64_t> arrivalMs_;
    std::deque<std::int64_t> lineDone_;
    std::int64_t lineFree_ = 0;
    std::optional<std::int64_t> consumedDone_; // line end of the last byte taken out
    std::int64_t lastByteMs_ = 0;
};

} // namespace halvane::sim
