#pragma once
// The exchanges a sign upgrade makes over the serial link. The upgrade logic talks to this
// small interface so its order of commands, retries, pauses and outcomes can be tested without
// a port; TransportUpgradeLink carries it over the real transport.

#include "core/link/EscapedFrame.h"
#include "core/link/upgrade/UpgradeBlocks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace halvane::link::upgrade {

using link::kAnimationBlock;
using link::kBeginTransfer;
using link::kEndTransfer;
inline constexpr std::uint8_t kFirmwareBlock = link::kDataBlock;

class UpgradeLink {
  public:
    virtual ~UpgradeLink() = default;

    // Finds the port of the sign before its first exchange, unless the port is fixed by hand.
    virtual void selectPortFor(const std::string& serial) = 0;
    // The sign's version (sender EV); nothing when it did not answer or has no version.
    virtual std::optional<double> queryVersion(const std::string& serial) = 0;
    // One escaped command (sender E); true when the sign answered with status 0.
    virtual bool sendEscaped(const std::string& serial, std::uint8_t command,
                             const Bytes& data) = 0;
    // Writes the service settings (0xA8), pauses 100 ms and reads them back (0xA9); true when
    // the sign echoed the same four values.
    virtual bool writeServiceSettings(const std::string& serial,
                                      const std::array<std::uint8_t, 4>& settings) = 0;
    // Length on the line of the escaped frame that sendEscaped would write.
    virtual std::size_t escapedFrameSize(const std::string& serial, std::uint8_t command,
                                         const Bytes& data) const = 0;
};

} // namespace halvane::link::upgrade
