/*
 * Turns a loaded program and the stored settings into what a send job takes, and draws the job's
 * progress on stderr. uploadRowsOf numbers one upload row per visible item; bodiesFromSettings
 * reads the brightness profile and then either the special periods, dated by today's local date,
 * or the week schedule, depending on the program chosen. TerminalObserver draws the same 30-cell
 * bar as the link observer, under a mutex, with last_ = -1 meaning no bar line is open.
 */
#include "SendCommandSupport.h"

#include "core/program/KindCodes.h"
#include "core/schedule/BrightnessProfile.h"
#include "core/schedule/SpecialPeriodsSettings.h"
#include "core/schedule/WeekScheduleSettings.h"

#include <iostream>

namespace halvane::cli {

std::vector<link::UploadRow> uploadRowsOf(const DisplayProgram& program) {
    std::vector<link::UploadRow> rows;
    const auto visible = program.visibleItems();
    // Rows are numbered 0.. by place in the visible list; the item fields come from program.rows
    // at that same index, the opening-hours check from the visible entry.
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const DisplayItem& item = program.rows[i];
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
        row.openingHoursChecked = visible[i].checked;
        row.dirstr = item.dirstr;
        rows.push_back(std::move(row));
    }
    return rows;
}

SettingsBodies bodiesFromSettings(const AppContext& context, bool specialProgram) {
    SettingsBodies bodies;
    // The program number picks which stored brightness profile and command apply.
    const int program = specialProgram ? kSpecialProgram : kNormalProgram;
    const BrightnessProfile profile = loadBrightnessProfile(context.settings, program);
    // The command text is copied byte for byte into the brightness body.
    const std::string command = brightnessCommand(program, brightnessLevelIndex(profile));
    bodies.brightness.assign(command.begin(), command.end());
    bodies.bright = profile.level;
    bodies.brightAuto = profile.automatic;
    if (specialProgram) {
        // Today's local date is what the special periods are loaded against.
        const LocalTime now = context.clock.localNow();
        SpecialPeriods periods;
        // A date that cannot be read is only reported on stderr; the bodies are still built from
        // the periods loaded.
        if (auto problem = loadSpecialPeriods(context.settings, {now.year, now.month, now.day},
                                              periods))
            std::cerr << "halvane-cli: the special period date " << problem->key << "="
                      << problem->value << " cannot be read; the earlier points are used\n";
        bodies.timeness = periods.timeness();
        bodies.scheduleText = periods.toText();
        // The special program sends "2400" as both switch times instead of values from the week
        // schedule.
        bodies.timeStop = bodies.timeStart = "2400";
    } else {
        // The normal program takes timeness and both switch times from the week schedule's own
        // bodies.
        const WeekSchedule week = loadWeekSchedule(context.settings);
        const WeekScheduleBodies b = week.bodies();
        bodies.timeness = b.timeness;
        bodies.timeStop = b.timeStop;
        bodies.timeStart = b.timeStart;
        bodies.scheduleText = week.toText();
    }
    return bodies;
}

void TerminalObserver::progress(int percent) {
    if (!showBar_)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (percent == last_)
        return;
    last_ = percent;
    // 30 cells: 70% gives 70*30/100 = 21 '#' and 9 '.'.
    const int filled = percent * 30 / 100;
    std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(30 - filled), '.') << "] " << percent
              << "%" << std::flush;
}

void TerminalObserver::portError(const link::PortError& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Breaks an open bar line before the message; last_ = -1 forces the next progress call to
    // redraw.
    if (showBar_ && last_ >= 0)
        std::cerr << "\n";
    last_ = -1;
    std::cerr << "halvane-cli: " << error.message << "\n";
}

void TerminalObserver::finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (showBar_ && last_ >= 0)
        std::cerr << "\n";
    last_ = -1;
}

} // namespace halvane::cli
