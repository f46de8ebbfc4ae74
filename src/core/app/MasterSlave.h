#pragma once
// The master/slave dialog's rules without the window: which sign is preselected, what "Set"
// and "UnSet" store in section `mainled` of the settings, and which master address (command
// 0xA0) every known sign receives.

#include "core/app/DeviceSelection.h"
#include "core/app/Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace halvane::app {

struct MasterAssignment {
    std::string sign;          // the sign the command goes to
    std::string masterAddress; // the master it is given, or kNoMasterAddress
};

// The master a sign gets when m is chosen: m for signs whose serial begins with the same two
// characters as m, "00000-0000" for the others.
std::string masterAddressFor(const std::string& sign, const std::string& master);

struct MasterSlaveState {
    bool buttonsEnabled = false;         // `isenable` = 1
    std::optional<std::size_t> selected; // the radio button to select
};

// On showing: `isenable` and `master` of the settings against the listed signs. The button
// labelled `master` is selected, the first one when `master` is "0".
MasterSlaveState masterSlaveStateOnShow(const Settings& settings,
                                        const std::vector<std::string>& signs);

// "Set" with master m: stores isenable=1 and master=m, then gives every listed sign its master
// address. An empty m stores and assigns nothing further. A settings file that cannot be
// written does not stop the assignments; when settingsProblem is given it receives the reason
// (or nothing when the values were stored).
std::vector<MasterAssignment> setMaster(Settings& settings, const std::vector<std::string>& signs,
                                        const std::string& master,
                                        std::optional<Error>* settingsProblem = nullptr);

// "UnSet": stores isenable=0 and master="00000-0000"; every listed sign gets "00000-0000".
// settingsProblem as for setMaster.
std::vector<MasterAssignment> unsetMaster(Settings& settings, const std::vector<std::string>& signs,
                                          std::optional<Error>* settingsProblem = nullptr);

} // namespace halvane::app