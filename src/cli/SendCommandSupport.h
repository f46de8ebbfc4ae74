#pragma once
// Pieces of the `send` command that are not option parsing: how a project becomes the rows of
// an upload, how the settings become the job's bodies, and the terminal's progress display.

#include "core/services/AppContext.h"
#include "core/link/JobObserver.h"
#include "core/link/SendJob.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace halvane::cli {

// The rows of the visible list of a program as the upload needs them.
std::vector<link::UploadRow> uploadRowsOf(const DisplayProgram& program);

// Brightness, schedule and switch-time bodies of the active program from the settings, as the
// brightness and schedule dialogs would leave them after OK.
struct SettingsBodies {
    // Empty when the stored profile gives a level index outside 0..3, which selects nothing:
    // no brightness command is sent then, and brightnessProblem says why.
    std::vector<std::uint8_t> brightness;
    std::string brightnessProblem;
    std::string timeness, timeStop, timeStart;
    std::string scheduleText; // WeekScheduleText or SpecialPeriodText
    // Set when the schedule body would not be what the settings hold (a special date that
    // cannot be read) or would make no sense to the sign (a period ending before it starts):
    // a job that sends the schedule must not start.
    std::optional<std::string> scheduleProblem;
    int bright = 1, brightAuto = 1;
};
SettingsBodies bodiesFromSettings(const AppContext& context, bool specialProgram);

// Prints a progress bar on a terminal and the status changes of the job.
class TerminalObserver final : public link::JobObserver {
public:
    explicit TerminalObserver(bool showBar) : showBar_(showBar) {}
    void progress(int percent) override;
    void portError(const link::PortError& error) override;
    void finish();

private:
    bool showBar_;
    int last_ = -1;
    std::mutex mutex_;
};

} // namespace halvane::cli
