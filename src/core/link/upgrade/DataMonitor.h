#pragma once
// The data monitor shows that blocks are on their way: one line per block sent, "Send===>> "
// and hexadecimal pairs. The pairs are random filler, not the frame's bytes (the sign's
// firmware is not for display); only their count follows the frame for firmware blocks. The
// text area is cleared when it grows past a limit so it never holds a whole image.

#include "core/link/upgrade/UpgradeObserver.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace halvane::link::upgrade {

class DataMonitor {
  public:
    DataMonitor(UpgradeObserver& observer, std::uint32_t seed);

    // A firmware block whose escaped frame has `frameSize` bytes.
    void firmwareBlockSent(std::size_t frameSize);
    // An animation block: a random count of 0..99 pairs.
    void animationBlockSent();

    static constexpr std::size_t kFirmwareLineLimit = 2000;
    static constexpr std::size_t kAnimationLineLimit = 100;
    static constexpr std::size_t kOversizedFrame = 2048;

  private:
    void addLine(std::size_t pairs, std::size_t lineLimit);

    UpgradeObserver& observer_;
    std::mt19937 random_;
    std::size_t lines_ = 0;
};

} // namespace halvane::link::upgrade
