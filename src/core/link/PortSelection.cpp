/*
 * Resolves which device path an action's exchanges open. In order it tries the path fixed for the
 * run, the path detection found (unless ManualPort), the stored portpath if that file exists, and
 * last the stored commport used as a 1-based index into the port list. choosePortForAction runs
 * detection when it is wanted and a detector is given. Whatever detection finds is stored back
 * through a SettingWriter, which may refuse, and the final path comes from currentPortPath.
 */
#include "core/link/PortSelection.h"

#include <filesystem>
#include <system_error>

namespace halvane::link {

// Example: portpath is missing or names no existing file, commport is 2 and there are three ports,
// so ports[1].path is used. A commport of 0, a negative one, or one past the list gives an empty
// path.
std::string portPathFromSettings(const app::Settings& settings,
                                 const std::vector<platform::SystemPort>& ports) {
    const std::string stored = settings.getString("system", "portpath");
    std::error_code ec;
    if (!stored.empty() && std::filesystem::exists(stored, ec))
        return stored;
    const int number = settings.getInt("system", "commport");
    if (number >= 1 && static_cast<std::size_t>(number) <= ports.size())
        return ports[static_cast<std::size_t>(number) - 1].path;
    return {};
}

// With manualPort set, a detectedPath left over from earlier is ignored.
std::string currentPortPath(const PortSelection& selection, const app::Settings& settings,
                            const std::vector<platform::SystemPort>& ports) {
    if (selection.fixedPath)
        return *selection.fixedPath;
    if (!selection.manualPort && !selection.detectedPath.empty())
        return selection.detectedPath;
    return portPathFromSettings(settings, ports);
}

// The writer holds settings by reference and must not outlive it.
SettingWriter settingsWriter(app::Settings& settings) {
    return [&settings](std::string_view key, const std::string& value) -> Result<void> {
        return settings.setIfWritable("system", key, value);
    };
}

// 0 means the path is not in the list, since real positions start at 1.
int portNumberOf(const std::vector<platform::SystemPort>& ports, const std::string& path) {
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].path == path)
            return static_cast<int>(i) + 1;
    return 0;
}

// detectedPath is set before anything is written, so the device serves this run even when the
// writes fail. A failed commport write returns before portpath is tried, and commport is skipped
// for a device outside the list.
Result<void> useDetectedPort(PortSelection& selection,
                             const std::vector<platform::SystemPort>& ports,
                             const DetectionCandidate& chosen, const SettingWriter& write) {
    selection.detectedPath = chosen.path;
    const int number = portNumberOf(ports, chosen.path);
    if (number > 0)
        if (auto written = write("commport", std::to_string(number)); !written)
            return written;
    return write("portpath", chosen.path);
}

} // namespace halvane::link

namespace halvane::link {

// Candidates are drawn from the ports and the DetectPorts setting. A refused settings write is
// only recorded: choice.path is still resolved, and it picks up the newly set detectedPath.
PortChoice choosePortForAction(PortSelection& selection, app::Settings& settings,
                               const std::vector<platform::SystemPort>& ports,
                               PortDetector* detector, std::string_view address,
                               const SettingWriter& write) {
    PortChoice choice;
    if (selection.detectionWanted() && detector) {
        const auto candidates =
            detectionCandidates(ports, settings.getString("system", "DetectPorts"));
        choice.detection = detector->DetectSignPort(candidates, address);
        if (choice.detection->chosen)
            if (auto used = useDetectedPort(selection, ports, *choice.detection->chosen, write);
                !used)
                choice.settingsProblem = used.error();
    }
    choice.path = currentPortPath(selection, settings, ports);
    return choice;
}

} // namespace halvane::link
