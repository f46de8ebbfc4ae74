/*
 * Implements UpgradeLink by forwarding each call to the shared CommandSenders and reducing their
 * results to the optional and bool answers that SignUpgrade expects.
 */
#include "core/link/upgrade/TransportUpgradeLink.h"

#include "core/link/EscapedFrame.h"

namespace halvane::link::upgrade {

void TransportUpgradeLink::selectPortFor(const std::string& serial) {
    // Without a selector, the transport keeps the port it already uses.
    if (selectPort_)
        selectPort_(serial);
}

std::optional<double> TransportUpgradeLink::queryVersion(const std::string& serial) {
    // Any failure of the query becomes an empty optional, which the caller treats like a sign that
    // did not answer.
    const auto version = senders_.queryVersion(serial, link::EscapedWaitMode::SkipBadStart);
    if (!version)
        return std::nullopt;
    return version->value;
}

bool TransportUpgradeLink::sendEscaped(const std::string& serial, std::uint8_t command,
                                       const Bytes& data) {
    return senders_.sendEscapedCommand(serial, command, data).ok();
}

bool TransportUpgradeLink::writeServiceSettings(const std::string& serial,
                                                const std::array<std::uint8_t, 4>& settings) {
    return senders_.writeServiceSettings(serial, link::ServiceSettings::fromBytes(settings));
}

std::size_t TransportUpgradeLink::escapedFrameSize(const std::string& serial, std::uint8_t command,
                                                   const Bytes& data) const {
    // Builds the whole frame only to measure it with the senders' CRC polynomial, so the size
    // includes escaping and the checksum.
    return link::buildEscapedFrame(serial, command, data, senders_.crcPolynomial()).size();
}

} // namespace halvane::link::upgrade
