#pragma once
// The upgrade window's steps as jobs of the link worker. The window keeps one UpgradeSession
// (its list of signs with their versions, and the unpacked package) from one step to the next;
// each step runs as a job on the worker, so the worker that owns the serial line is the only
// thread that talks to the signs, and a step is refused while another job (a send) runs.
//
// What a step reports to the job's observer, on the worker thread:
//   signStarted(index, count, sign)  a sign's turn begins (its version query, or its load)
//   stepStarted(sign, step)          "version"; while loading "firmware", "settings",
//                                    "animations"
//   progress(percent)                how far the current sign's load is, 0..100, block by
//                                    block (it starts again at 0 for the next sign)
//   jobProgress(percent)             the whole load, over every sign; never going back
//   bytesExchanged(direction, bytes) the bytes on the line, as they go (the data monitor)
//   portError(error)                 the port could not be opened or the line was lost
//   monitorLine(text)                a file of an animation that could not be installed
// The job's outcome holds the rows after the step (upgradeRows), what the upgrade said
// (upgradeMessages), the load's outcome and, when the package asks for it, the package to
// hand to the external upgrader at exit (upgraderPackage).
//
// Stopping (LinkWorker::requestStop): the step ends between two exchanges. The block on its
// way is sent and answered, no further block goes out, a started firmware transfer is still
// closed (0xE3, as after a failed block), and the pauses the sign needs end at once.

#include "core/app/Clock.h"
#include "core/app/Settings.h"
#include "core/link/upgrade/SignUpgrade.h"
#include "core/services/LinkWorker.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace halvane::services {

struct UpgradeStep {
    enum class Kind {
        Check,         // "CHECK MY CURRENT VERSION": every sign's version
        ChoosePackage, // "UPGRADE MY VERSION ": unpack the package, compare (no exchange)
        Load,          // "LOAD": firmware, service settings and animations, sign by sign
    };
    Kind kind = Kind::Check;
    std::filesystem::path package; // ChoosePackage: the ".cross" file
};

class UpgradeSession {
  public:
    UpgradeSession(std::filesystem::path programFolder, app::Clock& clock,
                   std::uint32_t monitorSeed = std::random_device{}());
    ~UpgradeSession();
    UpgradeSession(const UpgradeSession&) = delete;
    UpgradeSession& operator=(const UpgradeSession&) = delete;

    // "On showing": one empty row per sign, no package. False (nothing changes) while a step
    // of this session is on the worker.
    bool reset(const std::vector<std::string>& signs);
    // The rows as the last step left them; read them only while no step runs (a step's
    // outcome carries a copy).
    const std::vector<link::upgrade::UpgradeRow>& rows() const;
    bool hasPackage() const;
    // A step of this session is on the worker.
    bool stepRunning() const { return running_; }

  private:
    friend LinkJob upgradeStepJob(LinkSetup, std::shared_ptr<UpgradeSession>, UpgradeStep);
    class Link;
    class Events;

    std::unique_ptr<app::Settings> settings_;
    std::unique_ptr<Link> link_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<link::upgrade::SignUpgrade> upgrade_;
    std::atomic<bool> running_{false};
};

// One step of the session as a job ("upgrade-check", "upgrade-package", "upgrade-load").
LinkJob upgradeStepJob(LinkSetup link, std::shared_ptr<UpgradeSession> session, UpgradeStep step);

} // namespace halvane::services
