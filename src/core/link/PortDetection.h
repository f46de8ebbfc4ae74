#pragma once
// Automatic port detection: which of the candidate ports reaches the sign that a user action
// addresses. Candidates are the FTDI virtual COM ports (the radio transmitter's driver) plus
// the devices and patterns of the settings key [system] DetectPorts. One candidate is taken
// as it is; with several, every candidate is asked for the sign's version at the same time,
// one thread each, and the first that gives a sign's answer wins.
//
// A probe that overruns the caller's wait is abandoned: it owns everything it touches (its
// port, a shared handle on the run's state and on the cache), stops at its next poll once the
// run is over, and is joined when the detector is destroyed.

#include "core/app/Clock.h"
#include "core/link/Crc16.h"
#include "core/link/PortCache.h"
#include "core/link/SerialPort.h"
#include "core/platform/PortListing.h"

#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace halvane::link {

struct DetectionSettings {
    int attempts = 3;
    std::int64_t attemptMs = 300; // an attempt is lost after this long without an answer
    std::int64_t pollMs = 1;
    std::size_t minimumAnswer = 22;       // bytes waiting before the answer is read
    std::int64_t pauseBeforeF0Ms = 5 + 2; // the sign's 5 ms and the transport's margin
    std::int64_t jobLimitMs = 1000;       // a probe gives up after this long
    std::int64_t waitLimitMs = 1200;      // the caller waits no longer than this for the probes
};

struct DetectionResult {
    enum class Outcome {
        NoCandidate,     // nothing to probe: the previous port stays in force
        CacheHit,        // a candidate found earlier in this run, taken without a probe
        SingleCandidate, // the only candidate, taken without a probe
        Answered,        // a probe got the sign's answer
        NoAnswer,        // several candidates, none answered in time
    };
    Outcome outcome = Outcome::NoCandidate;
    std::optional<DetectionCandidate> chosen;
};

std::string_view outcomeName(DetectionResult::Outcome outcome);

// The candidates: ports with the FTDI driver, then every existing device that the
// comma-separated DetectPorts list names, directly or by a pattern with * and ? in its last
// path component ("/dev/pts/*"). No duplicates.
std::vector<DetectionCandidate> detectionCandidates(const std::vector<platform::SystemPort>& ports,
                                                    std::string_view detectPorts);

class PortDetector {
  public:
    PortDetector(app::Clock& clock, SerialPortFactory factory, std::shared_ptr<PortCache> cache,
                 DetectionSettings settings = {},
                 std::uint16_t crcPolynomial = kDefaultCrcPolynomial);
    // Stops abandoned probes and waits for them.
    ~PortDetector();
    PortDetector(const PortDetector&) = delete;
    PortDetector& operator=(const PortDetector&) = delete;

    // DetectSignPort: finds the port of the sign with this address among the candidates.
    DetectionResult DetectSignPort(const std::vector<DetectionCandidate>& candidates,
                                   std::string_view address);

    PortCache& cache() { return *cache_; }
    // A stop request on this token ends the wait for the probes at once (nothing found).
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }

  private:
    struct Run;
    static void probe(std::shared_ptr<Run> run, DetectionCandidate candidate);
    void reapFinished();

    app::Clock& clock_;
    SerialPortFactory factory_;
    std::shared_ptr<PortCache> cache_;
    std::stop_token stop_;
    DetectionSettings settings_;
    std::uint16_t crcPolynomial_;
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> probes_;
};

} // namespace halvane::link
