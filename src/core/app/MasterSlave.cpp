/*
 * Turns the master/slave dialog's choices into stored settings and per-sign master commands.
 * masterSlaveStateOnShow reads `isenable` and `master` to preset the dialog. setMaster and
 * unsetMaster write both keys in one writeMany call, then build one assignment per listed sign.
 * The write and the assignments do not depend on each other: a failed write is reported only
 * through the optional out-parameter.
 */
#include "core/app/MasterSlave.h"

namespace halvane::app {

std::string masterAddressFor(const std::string& sign, const std::string& master) {
    // Only the first two characters are compared. A master shorter than two characters matches no
    // sign. Example: master "LD010-0005" gives sign "LD010-0001" that master, and gives
    // "FP100-0002" kNoMasterAddress.
    const bool sameModel = master.size() >= 2 && sign.compare(0, 2, master, 0, 2) == 0;
    return sameModel ? master : kNoMasterAddress;
}

MasterSlaveState masterSlaveStateOnShow(const Settings& settings,
                                        const std::vector<std::string>& signs) {
    MasterSlaveState state;
    state.buttonsEnabled = settings.getInt("mainled", "isenable") == 1;
    const std::string master = settings.getString("mainled", "master");
    // The first exact match wins, so a duplicate serial selects its earliest button.
    for (std::size_t i = 0; i < signs.size(); ++i) {
        if (signs[i] == master) {
            state.selected = i;
            break;
        }
    }
    // "0" is the inventory default for `master`, so a master never set preselects the first sign.
    // With no signs, nothing is selected.
    if (!state.selected && master == "0" && !signs.empty())
        state.selected = 0;
    return state;
}

std::vector<MasterAssignment> setMaster(Settings& settings, const std::vector<std::string>& signs,
                                        const std::string& master,
                                        std::optional<Error>* settingsProblem) {
    auto problem =
        settings.file().writeMany({{"mainled", "isenable", "1"}, {"mainled", "master", master}});
    // `problem` converts to true on success, so the out-parameter is cleared then.
    if (settingsProblem)
        *settingsProblem = problem ? std::nullopt : std::optional<Error>(problem.error());
    std::vector<MasterAssignment> assignments;
    // The empty master has already been stored with isenable=1 at this point; only the commands
    // are skipped.
    if (master.empty())
        return assignments;
    for (const std::string& sign : signs)
        assignments.push_back({sign, masterAddressFor(sign, master)});
    return assignments;
}

std::vector<MasterAssignment> unsetMaster(Settings& settings, const std::vector<std::string>& signs,
                                          std::optional<Error>* settingsProblem) {
    auto problem = settings.file().writeMany(
        {{"mainled", "isenable", "0"}, {"mainled", "master", kNoMasterAddress}});
    if (settingsProblem)
        *settingsProblem = problem ? std::nullopt : std::optional<Error>(problem.error());
    std::vector<MasterAssignment> assignments;
    for (const std::string& sign : signs)
        assignments.push_back({sign, kNoMasterAddress});
    return assignments;
}

} // namespace halvane::app
