#pragma once
// A program folder with its settings file and a virtual clock for the schedule tests.

#include "core/services/AppContext.h"
#include "support/TempDir.h"

#include <string>

namespace halvane::test {

struct ScheduleFixtureContext {
    explicit ScheduleFixtureContext(const std::string& settingsText = "",
                                    app::LocalTime now = app::LocalTime{2024, 3, 5, 14, 30, 0, 2})
        : clock(now), context(folder.path(), clock) {
        if (!settingsText.empty())
            folder.write("tiaoping.ini", settingsText);
    }
    std::string settingsBytes() const { return folder.read("tiaoping.ini"); }

    TempDir folder;
    app::VirtualClock clock;
    services::AppContext context;
};

} // namespace halvane::test
