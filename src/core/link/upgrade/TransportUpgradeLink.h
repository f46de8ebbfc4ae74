#pragma once
// The upgrade's exchanges over the real transport: the version query through sender EV, the
// transfer commands through sender E, the service settings through W and R.

#include "core/link/CommandSenders.h"
#include "core/link/upgrade/UpgradeLink.h"

#include <functional>
#include <string>

namespace halvane::link::upgrade {

class TransportUpgradeLink final : public UpgradeLink {
  public:
    // selectPort chooses the transport's port for a sign (detection, or nothing when the port
    // is fixed by hand).
    using PortSelector = std::function<void(const std::string& serial)>;

    TransportUpgradeLink(link::CommandSenders& senders, PortSelector selectPort = {})
        : senders_(senders), selectPort_(std::move(selectPort)) {}

    void selectPortFor(const std::string& serial) override;
    std::optional<double> queryVersion(const std::string& serial) override;
    bool sendEscaped(const std::string& serial, std::uint8_t command, const Bytes& data) override;
    bool writeServiceSettings(const std::string& serial,
                              const std::array<std::uint8_t, 4>& settings) override;
    std::size_t escapedFrameSize(const std::string& serial, std::uint8_t command,
                                 const Bytes& data) const override;

  private:
    link::CommandSenders& senders_;
    PortSelector selectPort_;
};

} // namespace halvane::link::upgrade
