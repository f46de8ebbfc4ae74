#pragma once
// Which device the exchanges of a user action use.
//
// On Linux the settings key [system] commport keeps its meaning, a 1-based port number: port
// n is the n-th entry of the sorted system list (ttyUSB*, then ttyACM*, then ttyS* with a real
// device; see PortListing.h). [system] portpath, when it names a device that exists, takes
// precedence: it holds the device chosen by hand or found by detection. A device fixed for one
// run (the CLI's --port) comes before both and turns detection off, as ManualPort does.
//
// Order for one action: --port; else, unless ManualPort, detection (PortDetection.h) and the
// device it found; else portpath; else commport.

#include "core/Result.h"
#include "core/app/Settings.h"
#include "core/link/PortCache.h"
#include "core/link/PortDetection.h"
#include "core/platform/PortListing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace halvane::link {

// The program-wide port selection (one per run, in AppContext).
struct PortSelection {
    // "REGLAGE MANUEL": use the chosen port as it stands, never detect.
    bool manualPort = false;
    // The device fixed for this run (CLI --port); also means no detection.
    std::optional<std::string> fixedPath;
    // The device found by the last successful detection of this run.
    std::string detectedPath;
    // Ports detected during this run.
    std::shared_ptr<PortCache> cache = std::make_shared<PortCache>();

    bool detectionWanted() const { return !manualPort && !fixedPath; }
};

// The device path the settings choose (portpath when it exists, else commport's port); empty
// when commport points past the end of the list.
std::string portPathFromSettings(const app::Settings& settings,
                                 const std::vector<platform::SystemPort>& ports);

// The device the next exchange opens, without running detection.
std::string currentPortPath(const PortSelection& selection, const app::Settings& settings,
                            const std::vector<platform::SystemPort>& ports);

// Writes one settings value unless the file must stay read-only; a ReadOnly error (file: the
// settings file) when it was not written. The default writer is Settings::setIfWritable.
using SettingWriter = std::function<Result<void>(std::string_view key, const std::string& value)>;
SettingWriter settingsWriter(app::Settings& settings);

// After a detection: remembers the device for this run and stores it as portpath and, when it
// is in the system list, as commport. Fails with the writer's error when the settings were
// not written (a read-only settings file); the device is used for this run all the same.
Result<void> useDetectedPort(PortSelection& selection,
                             const std::vector<platform::SystemPort>& ports,
                             const DetectionCandidate& chosen, const SettingWriter& write);

// 1-based position of a device in the system list, or 0.
int portNumberOf(const std::vector<platform::SystemPort>& ports, const std::string& path);

} // namespace halvane::link

namespace halvane::link {

struct PortChoice {
    std::string path;                         // the device to open (may be empty: none known)
    std::optional<DetectionResult> detection; // when detection ran
    std::optional<Error> settingsProblem;     // why portpath/commport were not written
};

// Chooses the device for the exchanges of one user action addressing the sign `address`:
// runs detection unless it is turned off, stores what it found, and falls back on the
// settings. detector may be null when detection is not wanted.
PortChoice choosePortForAction(PortSelection& selection, app::Settings& settings,
                               const std::vector<platform::SystemPort>& ports,
                               PortDetector* detector, std::string_view address,
                               const SettingWriter& write);

} // namespace halvane::link
