/*
 * Keeps the received bytes together with their line times and turns the cutter's events into
 * frames stamped with those times. feed hands the bytes to the cutter and records, for each byte,
 * when it finishes on the line: once from the read time and once from the earliest possible
 * arrival. take drains the cutter, flushing it only when final. For each event, consume removes as
 * many bytes and times from the front as the event covers, so pending_ and times_ keep pace with
 * the cutter's buffer.
 */
#include "sim/FrameReceiver.h"

#include "sim/FrameClassifier.h"

#include <algorithm>

namespace halvane::sim {

void FrameReceiver::feed(ByteView bytes, Arrival arrival) {
    cutter_.feed(bytes);
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    const std::int64_t latest = arrival.latestUs * kLineUnitsPerUs;
    // The min keeps the earliest time from lying after the measured one.
    const std::int64_t earliest = std::min(arrival.earliestUs, arrival.latestUs) * kLineUnitsPerUs;
    // Bytes queue behind those still on the line, or start when they came while it was idle.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte starts when the line frees up or when it was read, whichever is later.
        // Example: with the line free at 100 and the byte read at 80, it finishes at 100 +
        // kLineUnitsPerByte; read at 150, it finishes at 150 + kLineUnitsPerByte.
        lineFree_.measured = std::max(lineFree_.measured, latest) + kLineUnitsPerByte;
        lineFree_.earliest = std::max(lineFree_.earliest, earliest) + kLineUnitsPerByte;
        times_.push_back({latest, lineFree_});
    }
}

void FrameReceiver::consume(const LineEvent& event, std::vector<ReceivedFrame>& frames) {
    // Bounded by pending_ so the erase below never runs past what is held.
    const std::size_t count = std::min(event.bytes.size(), pending_.size());
    const std::optional<LineMoment> previousDone = consumedDone_;
    LineMoment lastDone{lineFree_};
    // An event with no bytes takes every time from the current line-free moment.
    std::int64_t firstStart = lineFree_.measured;
    std::int64_t firstArrival = lineFree_.measured;
    std::vector<QuietLine> quietBeforeF0;
    if (count > 0) {
        lastDone = times_[count - 1].done;
        firstStart = times_[0].done.measured - kLineUnitsPerByte;
        firstArrival = times_[0].latestArrival;
        if (event.kind == LineEvent::Kind::Frame)
            for (std::size_t i = 0; i < count; ++i) {
                if (pending_[i] != 0xF0)
                    continue;
                const std::optional<LineMoment> before =
                    i == 0 ? previousDone : std::optional(times_[i - 1].done);
                if (before)
                    quietBeforeF0.push_back(
                        quietBetween(*before, times_[i].done.measured - kLineUnitsPerByte,
                                     times_[i].latestArrival));
            }
        consumedDone_ = lastDone;
    }
    const auto taken = static_cast<std::ptrdiff_t>(count);
    pending_.erase(pending_.begin(), pending_.begin() + taken);
    times_.erase(times_.begin(), times_.begin() + taken);
    for (ReceivedFrame& frame : classifyEvent(event)) {
        frame.lastByteDone = lastDone;
        frame.firstByteStart = firstStart;
        frame.firstByteArrival = firstArrival;
        frame.previousByteDone = previousDone;
        frame.quietBeforeF0 = quietBeforeF0;
        // Consecutive skipped bytes merge into one Skipped frame with their raw bytes joined.
        if (frame.kind == ReceivedKind::Skipped && !frames.empty() &&
            frames.back().kind == ReceivedKind::Skipped) {
            frames.back().raw.insert(frames.back().raw.end(), frame.raw.begin(), frame.raw.end());
        } else {
            frames.push_back(std::move(frame));
        }
    }
}

std::vector<ReceivedFrame> FrameReceiver::take(bool final) {
    std::vector<ReceivedFrame> frames;
    for (;;) {
        std::optional<LineEvent> event = cutter_.next();
        // The cutter is flushed only after next has nothing left, so complete events always come
        // out first.
        if (!event && final)
            event = cutter_.flush();
        if (!event)
            break;
        consume(*event, frames);
    }
    return frames;
}

} // namespace halvane::sim
