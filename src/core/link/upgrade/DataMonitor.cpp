/*
 * Turns each block sent into one monitor line of random hexadecimal pairs drawn from a generator
 * seeded at construction, and counts lines so the monitor is cleared once the count passes the
 * caller's limit.
 */
#include "core/link/upgrade/DataMonitor.h"

#include "core/bytes/Hex.h"
#include "core/link/upgrade/UpgradeMessages.h"

namespace halvane::link::upgrade {

DataMonitor::DataMonitor(UpgradeObserver& observer, std::uint32_t seed)
    : observer_(observer), random_(seed) {}

void DataMonitor::firmwareBlockSent(std::size_t frameSize) {
    // Firmware lines get one pair per frame byte.
    addLine(frameSize, kFirmwareLineLimit);
    // Heavily escaped blocks can reach 2048 bytes on the line; the user is warned when one does.
    if (frameSize >= kOversizedFrame)
        observer_.message({keyedError(ErrorKind::Io, "", messages::kUpgradeFrameOversized)});
}

void DataMonitor::animationBlockSent() {
    std::uniform_int_distribution<std::size_t> count(0, 99);
    addLine(count(random_), kAnimationLineLimit);
}

void DataMonitor::addLine(std::size_t pairs, std::size_t lineLimit) {
    std::uniform_int_distribution<int> digit(0, 15);
    std::string line = "Send===>> ";
    // Three characters per pair: a space and two hex digits.
    line.reserve(line.size() + 3 * pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        line += ' ';
        const int high = digit(random_);
        const int low = digit(random_);
        line += bytes::hexByte(static_cast<std::uint8_t>((high << 4) | low));
    }
    observer_.monitorLine(line);
    // The clear comes after the line that takes the count past the limit (with limit 100, after
    // the 101st line), and counting starts again from zero.
    if (++lines_ > lineLimit) {
        observer_.monitorClear();
        lines_ = 0;
    }
}

} // namespace halvane::link::upgrade
