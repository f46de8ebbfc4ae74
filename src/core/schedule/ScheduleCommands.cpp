/*
 * Picks one sign's schedule messages from its active program: the special program sends only the
 * special Timeness, and any other program sends the week Timeness, then the switch-off and
 * switch-on times.
 */
#include "core/schedule/ScheduleCommands.h"

namespace halvane::schedule {

std::vector<ScheduleMessage> scheduleMessages(int activeProgram, const std::string& timeness,
                                              const std::string& timeStop,
                                              const std::string& timeStart) {
    if (activeProgram == program::kSpecialProgram)
        return {{kSpecialScheduleCommand, timeness}};
    return {{kNormalScheduleCommand, timeness},
            {kSwitchOffTimeCommand, timeStop},
            {kSwitchOnTimeCommand, timeStart}};
}

} // namespace halvane::schedule
