#include "sim/FrameReceiver.h"

#include "sim/FrameClassifier.h"

#include <algorithm>

namespace halvane::sim {

void FrameReceiver::feed(ByteView bytes, std::int64_t nowMs) {
    cutter_.feed(bytes);
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    arrivalMs_.insert(arrivalMs_.end(), bytes.size(), nowMs);
    // Bytes queue behind those still on the line, or start now when it is idle.
    lineFree_ = std::max(lineFree_, nowMs * kLineUnitsPerMs);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        lineFree_ += kLineUnitsPerByte;
        lineDone_.push_back(lineFree_);
    }
    if (!bytes.empty())
        lastByteMs_ = lineUnitsToMsRoundedUp(lineFree_);
}

void FrameReceiver::consume(const LineEvent& event, std::vector<ReceivedFrame>& frames) {
    const std::int64_t firstByteMs = arrivalMs_.empty() ? lastByteMs_ : arrivalMs_.front();
    const auto count = static_cast<std::ptrdiff_t>(std::min(event.bytes.size(), pending_.size()));
    const std::int64_t lastByteDone =
        count > 0 ? lineDone_[static_cast<std::size_t>(count - 1)] : lastByteMs_ * kLineUnitsPerMs;
    const std::optional<std::int64_t> previousDone = consumedDone_;
    const std::int64_t firstStart =
        count > 0 ? lineDone_[0] - kLineUnitsPerByte : lastByteMs_ * kLineUnitsPerMs;
    std::vector<std::int64_t> gapsBeforeF0;
    if (event.kind == LineEvent::Kind::Frame)
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            if (pending_[static_cast<std::size_t>(i)] != 0xF0)
                continue;
            const std::optional<std::int64_t> before =
                i == 0 ? previousDone : std::optional(lineDone_[static_cast<std::size_t>(i - 1)]);
            if (before)
                gapsBeforeF0.push_back(lineDone_[static_cast<std::size_t>(i)] - kLineUnitsPerByte -
                                       *before);
        }
    if (count > 0)
        consumedDone_ = lineDone_[static_cast<std::size_t>(count - 1)];
    pending_.erase(pending_.begin(), pending_.begin() + count);
    arrivalMs_.erase(arrivalMs_.begin(), arrivalMs_.begin() + count);
    lineDone_.erase(lineDone_.begin(), lineDone_.begin() + count);
    for (ReceivedFrame& frame : classifyEvent(event)) {
        frame.firstByteMs = firstByteMs;
        frame.lastByteDone = lastByteDone;
        frame.firstByteStart = firstStart;
        frame.previousByteDone = previousDone;
        frame.gapsBeforeF0 = gapsBeforeF0;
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
        if (!event && final)
            event = cutter_.flush();
        if (!event)
            break;
        consume(*event, frames);
    }
    return frames;
}

} // namespace halvane::sim
