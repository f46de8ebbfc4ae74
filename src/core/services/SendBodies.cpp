/*
 * Turns the display program and the stored settings into what a send puts on the line.
 * uploadRowsOf copies fields of the program's rows into upload rows. bodiesFromSettings reads the
 * brightness profile and either the special periods or the week schedule of the chosen program,
 * recording problems in the result as Errors instead of failing.
 */
#include "core/services/SendBodies.h"

#include "core/program/KindCodes.h"
#include "core/schedule/BrightnessProfile.h"
#include "core/schedule/SpecialPeriodsSettings.h"
#include "core/schedule/WeekScheduleSettings.h"
#include "core/services/ServiceMessages.h"

namespace halvane::services {

std::vector<link::UploadRow> uploadRowsOf(const program::DisplayProgram& program) {
    std::vector<link::UploadRow> rows;
    const auto visible = program.visibleItems();
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const program::DisplayItem& item = program.rows[i];
        link::UploadRow row;
        row.index = static_cast<int>(i);
        row.nameint = item.nameint;
        row.inmodeint = item.inmodeint;
        row.outmodeint = item.outmodeint;
        row.inspeed = item.inspeed;
        row.stoptime = item.stoptime;
        row.showlab = item.showlab;
        row.fontbold = item.fontbold;
        // Any nonzero Check_BB marks the row static.
        row.staticRow = item.Check_BB != 0;
        // The opening-hours check comes from the visible list entry, not from the row.
        row.openingHoursChecked = visible[i].checked;
        row.dirstr = item.dirstr;
        rows.push_back(std::move(row));
    }
    return rows;
}

SettingsBodies bodiesFromSettings(const AppContext& context, bool specialProgram) {
    SettingsBodies bodies;
    // The program number decides which settings keys are read below.
    const int program = specialProgram ? program::kSpecialProgram : program::kNormalProgram;
    const schedule::BrightnessProfile profile =
        schedule::loadBrightnessProfile(context.settings, program);
    const int levelIndex = brightnessLevelIndex(profile);
    // An index this check rejects leaves brightness empty, so no brightness command is sent.
    if (schedule::isBrightnessLevelIndex(levelIndex)) {
        const std::string command = schedule::brightnessCommand(program, levelIndex);
        bodies.brightness.assign(command.begin(), command.end());
    } else {
        // The error names the settings file and both keys with their stored values, so the user
        // can find the entry.
        bodies.brightnessProblem =
            keyedError(ErrorKind::Damaged, context.settings.path().string(),
                       specialProgram ? messages::kLinkBrightnessNoLevelSpecial
                                      : messages::kLinkBrightnessNoLevelNormal,
                       {context.settings.path().string(), schedule::brightnessAutomaticKey(program),
                        std::to_string(profile.automatic), schedule::brightnessLevelKey(program),
                        std::to_string(profile.level)});
    }
    // Copied even when the level index was rejected, so the history still gets the stored values.
    bodies.bright = profile.level;
    bodies.brightAuto = profile.automatic;
    if (specialProgram) {
        const schedule::CalendarDate today = schedule::CalendarDate::today(context.clock);
        schedule::SpecialPeriods periods;
        // A date that cannot be read is wrapped with its cause kept; the order check only runs
        // when loading succeeded.
        if (auto problem = loadSpecialPeriods(context.settings, today, periods)) {
            const Error why = problem->error(context.settings);
            bodies.scheduleProblem =
                keyedError(ErrorKind::Damaged, context.settings.path().string(),
                           messages::kLinkSpecialDateUnreadable, {why.message})
                    .because(0, why);
        } else if (auto order = periods.periodOrderProblem(); !order) {
            // Reached when the order result is false, which is when a period ends before it
            // starts.
            const int row = *periods.rowEndingBeforeStart();
            bodies.scheduleProblem =
                keyedError(ErrorKind::Damaged, context.settings.path().string(),
                           messages::kLinkSpecialPeriodOrder,
                           {order.error().message, std::to_string(2 * row)})
                    .because(0, order.error());
        }
        // Filled even when scheduleProblem is set; the caller decides whether to refuse.
        bodies.timeness = periods.timeness();
        bodies.scheduleText = periods.toText();
        // For the special program both switch times get the same value.
        bodies.timeStop = bodies.timeStart = "2400";
    } else {
        // The normal program's three switch-time bodies all come from the stored week schedule.
        const schedule::WeekSchedule week = schedule::loadWeekSchedule(context.settings);
        const schedule::WeekScheduleBodies b = week.bodies();
        bodies.timeness = b.timeness;
        bodies.timeStop = b.timeStop;
        bodies.timeStart = b.timeStart;
        bodies.scheduleText = week.toText();
    }
    return bodies;
}

} // namespace halvane::services
