#pragma once
// The serial line of one user action: the port chosen by the port selection (a fixed port,
// detection, the port cache, the settings), the transport with its waits and the command
// senders with the CRC polynomial of the settings, built once. Every link job (send, single
// commands, version, detection, upgrade) runs on one.
//
// LinkSetup is taken from AppContext on the caller's thread; the connection built from it
// on the link worker never touches AppContext: it reads and writes the settings file through
// a Settings of its own, and reports the port it detected in the job's outcome so that the
// caller can remember it (rememberDetectedPort) on its own thread.

#include "core/app/Clock.h"
#include "core/link/CommandSenders.h"
#include "core/link/JobObserver.h"
#include "core/link/PortDetection.h"
#include "core/link/PortSelection.h"
#include "core/link/SerialPort.h"
#include "core/link/Transport.h"
#include "core/platform/PortListing.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace halvane::services {
struct AppContext;
}

namespace halvane::services {

// Everything a connection needs, copied from the program-wide records.
struct LinkSetup {
    app::Clock* clock = nullptr;
    std::filesystem::path programFolder; // its tiaoping.ini holds portpath, commport, CRC
    link::PortSelection portSelection;   // a copy; the port cache is shared
    std::uint16_t crcPolynomial = link::kDefaultCrcPolynomial;
    link::TransportTiming timing;
    // The serial ports (default: the real ones) and the list of the system's ports (default:
    // listSystemPorts). Tests put fake lines here.
    link::SerialPortFactory portFactory;
    std::function<std::vector<platform::SystemPort>()> listPorts;
};

// The setup of the context's port selection and settings; fixedPort (the CLI's --port) turns
// detection off for this run and is remembered in the context.
LinkSetup linkSetupFrom(AppContext& context,
                        const std::optional<std::string>& fixedPort = std::nullopt);

// Remembers on the caller's thread the port a job detected (the next actions of this run
// use it without detecting again).
void rememberDetectedPort(AppContext& context, const std::string& path);

class LinkConnection {
  public:
    // observer gets the transport's reports (status texts, progress, port errors).
    LinkConnection(const LinkSetup& setup, link::JobObserver& observer);
    ~LinkConnection();
    LinkConnection(const LinkConnection&) = delete;
    LinkConnection& operator=(const LinkConnection&) = delete;

    link::SignTransport& transport() { return *transport_; }
    link::CommandSenders& senders() { return *senders_; }
    app::Clock& clock() { return *setup_.clock; }

    // Every wait of the transport ends early once a stop is requested (see SignTransport).
    void setStopToken(std::stop_token token);

    // Chooses the port for the exchanges with `address` (detection unless the port is fixed,
    // manual, or detect is false) and points the transport at it. False when no port is
    // known; noPortError() then says what to do (kind NotFound), noPortMessage() in English.
    bool selectPort(const std::string& address, bool detect = true);
    Error noPortError() const;
    std::string noPortMessage() const;

    // The device the last detection of this connection found, if any.
    const std::optional<std::string>& detectedPort() const { return detected_; }
    // Settings that could not be written (read-only settings file ...), in order.
    const std::vector<Error>& notices() const { return notices_; }

    // The detection job's whole work: probes the candidate ports for the sign and stores the
    // port found, and returns its device. Nothing found: NotFound ("no candidate port ...") or
    // Answer ("no sign answered").
    Result<std::string> detect(const std::string& address);

  private:
    LinkSetup setup_;
    app::Settings settings_;
    std::unique_ptr<link::SignTransport> transport_;
    std::unique_ptr<link::CommandSenders> senders_;
    std::optional<std::vector<platform::SystemPort>> ports_;
    std::optional<std::string> detected_;
    std::vector<Error> notices_;
    std::stop_token stop_;

    const std::vector<platform::SystemPort>& systemPorts();
};

} // namespace halvane::services
