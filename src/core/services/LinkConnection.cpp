/*
 * Builds the serial link for one user action. linkSetupFrom copies the clock, program folder, port
 * selection and a 16-bit CRC polynomial out of AppContext. LinkConnection turns that copy into a
 * transport and command senders, using the real serial ports and system port list only where the
 * setup leaves them empty. selectPort and detect each build a PortDetector that shares the
 * selection's port cache and the connection's stop token. They point the transport at the path
 * found, keep it in detected_ when detection chose it, and gather failed settings writes in
 * notices_ instead of failing.
 */
#include "core/services/LinkConnection.h"

#include "core/link/posix/PosixSerialPort.h"
#include "core/services/AppContext.h"
#include "core/services/ServiceMessages.h"

namespace halvane::services {

LinkSetup linkSetupFrom(AppContext& context, const std::optional<std::string>& fixedPort) {
    // The fixed path goes into the context before the copy, so this setup and every later setup of
    // the run carry it.
    if (fixedPort)
        context.portSelection.fixedPath = *fixedPort;
    LinkSetup setup;
    setup.clock = &context.clock;
    setup.programFolder = context.programFolder;
    setup.portSelection = context.portSelection;
    // Only the low 16 bits of the setting are kept; for example 0x18005 becomes 0x8005.
    setup.crcPolynomial =
        static_cast<std::uint16_t>(context.settings.getInt("system", "CrcPolynomial") & 0xFFFF);
    return setup;
}

void rememberDetectedPort(AppContext& context, const std::string& path) {
    context.portSelection.detectedPath = path;
}

LinkConnection::LinkConnection(const LinkSetup& setup, link::JobObserver& observer)
    : setup_(setup), settings_(setup.programFolder) {
    // Defaults are filled only when empty, so factories and port lists put in by tests are kept.
    if (!setup_.portFactory)
        setup_.portFactory = platform::PosixSerialPort::factory(*setup_.clock);
    if (!setup_.listPorts)
        setup_.listPorts = [] { return platform::listSystemPorts(); };
    transport_ = std::make_unique<link::SignTransport>(*setup_.clock, setup_.portFactory, observer,
                                                       setup_.timing);
    senders_ = std::make_unique<link::CommandSenders>(*transport_, setup_.crcPolynomial);
}

LinkConnection::~LinkConnection() = default;

void LinkConnection::setStopToken(std::stop_token token) {
    stop_ = token;
    // The token is also kept in stop_ because each detector built later in selectPort or detect
    // needs it.
    transport_->setStopToken(std::move(token));
}

const std::vector<platform::SystemPort>& LinkConnection::systemPorts() {
    // Listed once per connection: the ports do not change within one action.
    if (!ports_)
        ports_ = setup_.listPorts();
    return *ports_;
}

bool LinkConnection::selectPort(const std::string& address, bool detect) {
    // A requested stop yields false without touching the line; callers check the stop to tell this
    // from a missing port.
    if (stop_.stop_requested())
        return false;
    link::PortDetector detector(*setup_.clock, setup_.portFactory, setup_.portSelection.cache,
                                link::DetectionSettings{}, setup_.crcPolynomial);
    detector.setStopToken(stop_);
    // With detect false the chooser gets no detector, so it can only use the fixed, cached or
    // configured port.
    const link::PortChoice choice = link::choosePortForAction(
        setup_.portSelection, settings_, systemPorts(), detect ? &detector : nullptr, address,
        link::settingsWriter(settings_));
    if (choice.settingsProblem)
        notices_.push_back(*choice.settingsProblem);
    // Only a path that detection chose counts as detected; a cache or settings hit leaves
    // detected_ as it was.
    if (choice.detection && choice.detection->chosen)
        detected_ = choice.path;
    if (choice.path.empty())
        return false;
    transport_->setPortPath(choice.path);
    return true;
}

Error LinkConnection::noPortError() const {
    return keyedError(ErrorKind::NotFound, "", messages::kLinkPortNotKnown,
                      {settings_.path().string()});
}

std::string LinkConnection::noPortMessage() const {
    return noPortError().message;
}

Result<std::string> LinkConnection::detect(const std::string& address) {
    const auto& list = systemPorts();
    // The system's ports are narrowed by the DetectPorts setting before probing.
    const auto candidates =
        link::detectionCandidates(list, settings_.getString("system", "DetectPorts"));
    link::PortDetector detector(*setup_.clock, setup_.portFactory, setup_.portSelection.cache,
                                link::DetectionSettings{}, setup_.crcPolynomial);
    detector.setStopToken(stop_);
    const link::DetectionResult r = detector.DetectSignPort(candidates, address);
    if (!r.chosen)
        return r.outcome == link::DetectionResult::Outcome::NoCandidate
                   ? keyedError(ErrorKind::NotFound, "", messages::kLinkNoCandidatePort)
                   : keyedError(ErrorKind::Answer, "", messages::kLinkNoSignAnswered);
    // Failing to store the port is only a notice; the detected port is still used below.
    if (auto used = link::useDetectedPort(setup_.portSelection, list, *r.chosen,
                                          link::settingsWriter(settings_));
        !used)
        notices_.push_back(used.error());
    detected_ = r.chosen->path;
    transport_->setPortPath(r.chosen->path);
    return r.chosen->path;
}

} // namespace halvane::services
