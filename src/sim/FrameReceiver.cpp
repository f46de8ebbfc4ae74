#include "sim/FrameReceiver.h"

namespace halvane::sim {

void FrameReceiver::feed(ByteView bytes, std::int64_t nowMs) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    arrivalMs_.insert(arrivalMs_.end(), bytes.size(), nowMs);
    if (!bytes.empty())
        lastByteMs_ = nowMs;
}

std::vector<ReceivedFrame> FrameReceiver::take(bool final) {
    std::vector<ReceivedFrame> frames;
    std::size_t start = 0;
    while (start < buffer_.size()) {
        ParseContext context{inSession_, final};
        ParseStep step = parseNextFrame(ByteView(buffer_).subspan(start), context);
        if (step.needMore)
            break;
        step.frame.firstByteMs = arrivalMs_[start];
        if (step.frame.kind == ReceivedKind::Preamble)
            inSession_ = true;
        if (step.frame.kind == ReceivedKind::Skipped && !frames.empty() &&
            frames.back().kind == ReceivedKind::Skipped) {
            Bytes& raw = frames.back().raw;
            raw.insert(raw.end(), step.frame.raw.begin(), step.frame.raw.end());
        } else {
            frames.push_back(std::move(step.frame));
        }
        start += step.consumed;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
    arrivalMs_.erase(arrivalMs_.begin(), arrivalMs_.begin() + static_cast<std::ptrdiff_t>(start));
    return frames;
}

} // namespace halvane::sim
