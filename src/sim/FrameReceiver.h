#pragma once
// The sign's receiver: collects the bytes as they arrive and cuts them into frames. Bytes that fit
// no frame are dropped until a preamble, a frame start or 0x7E lines up again.
//
// A pseudo-terminal hands over at once what the application wrote, while a real line takes
// 10 bits per byte at 9600 baud; the receiver keeps that line time itself, so a frame ends and
// the line falls quiet when the last byte would have come in over a real line. It keeps the
// line twice: from the moments the bytes were read, and from the earliest moments they can
// have arrived, so a pause can be told apart from a simulator that read late.

#include "sim/FrameCutter.h"
#include "sim/ReceivedFrame.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace halvane::sim {

class FrameReceiver {
  public:
    void feed(ByteView bytes, Arrival arrival);
    // Frames complete so far, in order. With final (the line has been quiet), whatever is
    // still held is given up: an incomplete frame comes out as a truncated one.
    std::vector<ReceivedFrame> take(bool final = false);

    bool hasPendingBytes() const { return !pending_.empty(); }
    // When the last byte fed has come in over the line, as measured (the line is quiet from
    // then on).
    std::int64_t lastByteMs() const { return lineUnitsToMsRoundedUp(lineFree_.measured); }

  private:
    struct ByteTimes {
        std::int64_t latestArrival = 0; // line units
        LineMoment done;
    };
    void consume(const LineEvent& event, std::vector<ReceivedFrame>& frames);

    FrameCutter cutter_;
    // The bytes the parser holds with their times, so each frame knows when its first byte
    // came and when its last one was complete.
    Bytes pending_;
    std::deque<ByteTimes> times_;
    LineMoment lineFree_;
    std::optional<LineMoment> consumedDone_; // of the last byte taken out
};

} // namespace halvane::sim
