// Commands on the opening hours, the special periods and the brightness profiles. Each change
// goes through the same rules as the dialogs (cascade, switch times, point order) and is saved
// the way validating the dialog saves it.

#include "CliCommands.h"

#include "core/app/IniFile.h"
#include "core/bytes/Hex.h"
#include "core/schedule/BrightnessProfileEditor.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/ScheduleCommands.h"
#include "core/schedule/ScheduleFieldText.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <span>

namespace halvane::cli {
namespace {

// Turns the write error from a dialog's validate() into a CommandFailed. An edit that could not be
// stored then ends the command as a failure instead of going on to print the schedules.
void requireSaved(const std::optional<Error>& writeError) {
    if (writeError)
        throw CommandFailed("could not save the schedule: " + writeError->message);
}

// Accepts only whole numbers from 0 to 23 as read by parseIniInteger. Text it cannot read, or a
// value out of range such as "24", gives a UsageError that names the option and quotes the text.
int parseHour(const std::string& text, const std::string& option) {
    const auto value = app::parseIniInteger(text);
    if (!value || *value < 0 || *value > 23)
        throw UsageError(option + " must be an hour from 0 to 23, not \"" + text + "\"");
    return *value;
}

// Minutes follow the dialogs' five-minute grid: 0, 5, …, 55 pass. "7" fails the modulo test and
// "60" fails the range test, and both give a UsageError.
int parseMinute(const std::string& text, const std::string& option) {
    const auto value = app::parseIniInteger(text);
    if (!value || *value < 0 || *value > 55 || *value % 5 != 0)
        throw UsageError(option + " must be a minute from 0 to 55 in steps of 5, not \"" + text +
                         "\"");
    return *value;
}

// Exactly one of a pair of flags (--on/--off, --enable/--disable).
bool eitherFlag(bool yes, bool no, const std::string& yesName, const std::string& noName) {
    // yes == no covers both the case where neither flag was given and the case where both were.
    // The command stops in either case; otherwise the result is true exactly when the first flag
    // was given.
    if (yes == no)
        throw UsageError("give either " + yesName + " or " + noName);
    return yes;
}

// The special-periods model's show() can report a problem with the stored data. That problem is
// described with the settings and thrown, so no edit is ever applied on top of it.
void openSpecialDialog(services::AppContext& ctx, schedule::SpecialPeriodsDialogModel& dialog) {
    if (const auto problem = dialog.show())
        throw CommandFailed(problem->describe(ctx.settings) +
                            "; correct or remove the key and try again");
}

// Prints key=value lines so that a script can pick each one by key: the week text, then its bodies
// (timeness, switch-off time, switch-on time).
void printWeek(const schedule::OpeningHoursDialogModel& dialog) {
    const schedule::WeekScheduleBodies bodies = dialog.schedule().bodies();
    std::cout << "week_text=" << dialog.schedule().toText() << "\n"
              << "week_body=" << bodies.timeness << "\n"
              << "switch_off=" << bodies.timeStop << "\n"
              << "switch_on=" << bodies.timeStart << "\n";
}

// Prints in the same key=value form as printWeek, for the special periods' text and timeness body.
void printSpecial(const schedule::SpecialPeriodsDialogModel& dialog) {
    std::cout << "special_text=" << dialog.periods().toText() << "\n"
              << "special_body=" << dialog.periods().timeness() << "\n";
}

// Shows both dialogs as the program would and prints what they hold.
void printSchedules(services::AppContext& ctx) {
    // Both models are built anew from ctx. After an edit this runs once the edited dialog is
    // closed, so it does not print the edited dialog object's own state.
    schedule::OpeningHoursDialogModel week(ctx);
    week.show();
    schedule::SpecialPeriodsDialogModel special(ctx);
    openSpecialDialog(ctx, special);
    printWeek(week);
    printSpecial(special);
}

// Maps each short option name to one of a day's eight time fields: the plain names for the first
// period and the "2" names for the second. Any other spelling, upper case included, is a usage
// error.
schedule::DayField dayFieldNamed(const std::string& name) {
    static const std::map<std::string, schedule::DayField> kNames = {
        {"sh", schedule::DayField::StartHour},   {"sm", schedule::DayField::StartMinute},
        {"eh", schedule::DayField::EndHour},     {"em", schedule::DayField::EndMinute},
        {"sh2", schedule::DayField::StartHour2}, {"sm2", schedule::DayField::StartMinute2},
        {"eh2", schedule::DayField::EndHour2},   {"em2", schedule::DayField::EndMinute2}};
    const auto it = kNames.find(name);
    if (it == kNames.end())
        throw UsageError("--field must be one of sh, sm, eh, em, sh2, sm2, eh2, em2");
    return it->second;
}

// Week schedule edits: open the dialog, apply the change, validate.
template <typename Edit> void editWeek(CliGlobals& globals, Edit edit) {
    services::AppContext& ctx = globals.context();
    schedule::OpeningHoursDialogModel dialog(ctx);
    dialog.show();
    edit(dialog);
    requireSaved(dialog.validate().writeError);
    dialog.close();
    printSchedules(ctx);
}

// Works like editWeek, except that the dialog is opened through openSpecialDialog. A problem it
// reports stops the command before the edit runs.
template <typename Edit> void editSpecial(CliGlobals& globals, Edit edit) {
    services::AppContext& ctx = globals.context();
    schedule::SpecialPeriodsDialogModel dialog(ctx);
    openSpecialDialog(ctx, dialog);
    edit(dialog);
    requireSaved(dialog.validate().writeError);
    dialog.close();
    printSchedules(ctx);
}

void addScheduleSet(CLI::App& schedule, CliGlobals& globals) {
    struct Args {
        int day = 0;
        std::string field;
        std::string value;
    };
    // The options live behind a shared_ptr because CLI11 writes the parsed values into them after
    // this function has returned. The callback keeps its own copy of the pointer, which keeps that
    // storage alive.
    auto args = std::make_shared<Args>();
    auto* cmd = schedule.add_subcommand("set", "choose one time field of a day, as the dialog");
    cmd->add_option("--day", args->day, "day 1 (Monday) .. 7 (Sunday)")
        ->required()
        ->check(CLI::Range(1, 7));
    cmd->add_option("--field", args->field, "sh|sm|eh|em (period 1), sh2|sm2|eh2|em2 (period 2)")
        ->required();
    cmd->add_option("--value", args->value, "hour 0..23 or minute 0..55 (steps of 5)")->required();
    cmd->callback([&globals, args] {
        // The field decides which parser reads the value. With --field em, "30" is read as minute
        // 30; with --field sh, the same "30" fails as an hour above 23.
        const schedule::DayField field = dayFieldNamed(args->field);
        const int value = isHourField(field) ? parseHour(args->value, "--value")
                                             : parseMinute(args->value, "--value");
        editWeek(globals, [&](schedule::OpeningHoursDialogModel& dialog) {
            // A non-stop day has its time fields disabled in the dialog. The command refuses that
            // day too, and points to the command that turns non-stop off.
            if (!dialog.schedule().dayFieldsEnabled(args->day))
                throw UsageError("day " + std::to_string(args->day) +
                                 " is non-stop, its times cannot be chosen (see: schedule "
                                 "non-stop --off)");
            // The day (1..7) and the field are combined by weekFieldNumber into the dialog's field
            // number. The value goes in as twoDigitNumber text, through the same choice handler
            // the dialog uses.
            dialog.chooseDayTime(weekFieldNumber(args->day, field),
                                 schedule::twoDigitNumber(value));
        });
    });
}

void addScheduleNonStop(CLI::App& schedule, CliGlobals& globals) {
    // Both flags sit behind shared_ptrs so that the storage CLI11 fills during parsing still
    // exists when the callback runs.
    auto on = std::make_shared<bool>(false);
    auto off = std::make_shared<bool>(false);
    auto* cmd = schedule.add_subcommand("non-stop", "make every day non-stop or not");
    cmd->add_flag("--on", *on, "every day open around the clock");
    cmd->add_flag("--off", *off, "every day follows its two periods");
    cmd->callback([&globals, on, off] {
        // value is true for --on and false for --off. Giving neither flag, or both, stops before
        // the dialog is opened.
        const bool value = eitherFlag(*on, *off, "--on", "--off");
        editWeek(globals, [&](schedule::OpeningHoursDialogModel& dialog) {
            dialog.setAllDaysNonStop(value, /*byUser=*/false);
        });
    });
}

void addScheduleSwitchOff(CLI::App& schedule, CliGlobals& globals) {
    struct Args {
        bool enable = false;
        bool disable = false;
        std::string offHour, offMinute, onHour, onMinute;
    };
    auto args = std::make_shared<Args>();
    auto* cmd = schedule.add_subcommand("switch-off", "the switch-off option and its times");
    cmd->add_flag("--enable", args->enable, "switch the sign off and on at the given times");
    cmd->add_flag("--disable", args->disable, "no switch-off (the sign receives 2400)");
    cmd->add_option("--off-hour", args->offHour, "switch-off hour");
    cmd->add_option("--off-minute", args->offMinute, "switch-off minute");
    cmd->add_option("--on-hour", args->onHour, "switch-on hour");
    cmd->add_option("--on-minute", args->onMinute, "switch-on minute");
    cmd->callback([&globals, args] {
        const bool enable = eitherFlag(args->enable, args->disable, "--enable", "--disable");
        // Any one of the four switch times counts as given. With --disable, such times are refused
        // rather than silently dropped.
        const bool timesGiven = !args->offHour.empty() || !args->offMinute.empty() ||
                                !args->onHour.empty() || !args->onMinute.empty();
        if (!enable && timesGiven)
            throw UsageError("the switch times can only be chosen with --enable");
        // All four times are parsed before the dialog opens, so a bad value fails as a usage error
        // without loading or saving anything. A time whose option was not given stays empty.
        std::optional<int> offHour, offMinute, onHour, onMinute;
        if (!args->offHour.empty())
            offHour = parseHour(args->offHour, "--off-hour");
        if (!args->offMinute.empty())
            offMinute = parseMinute(args->offMinute, "--off-minute");
        if (!args->onHour.empty())
            onHour = parseHour(args->onHour, "--on-hour");
        if (!args->onMinute.empty())
            onMinute = parseMinute(args->onMinute, "--on-minute");
        editWeek(globals, [&](schedule::OpeningHoursDialogModel& dialog) {
            // The switch-off option is set before any time is chosen. Times that were not given
            // keep the values the dialog loaded.
            dialog.setSwitchOff(enable);
            schedule::WeekSchedule& s = dialog.schedule();
            if (offHour)
                s.chooseSwitchOffHour(*offHour);
            if (offMinute)
                s.chooseSwitchOffMinute(*offMinute);
            if (onHour)
                s.chooseSwitchOnHour(*onHour);
            if (onMinute)
                s.chooseSwitchOnMinute(*onMinute);
        });
    });
}

// A flagged row has its date and time controls disabled in the dialog, so the command refuses
// edits to that row as well.
void requireRowEditable(const schedule::SpecialPeriods& periods, int row) {
    if (!periods.rowControlsEnabled(row))
        throw UsageError("row " + std::to_string(row) +
                         " is flagged, its dates and times cannot be chosen (see: schedule "
                         "special-flag --off)");
}

void addScheduleSpecial(CLI::App& schedule, CliGlobals& globals) {
    struct Args {
        int point = 0;
        std::string date, hour, minute;
    };
    auto args = std::make_shared<Args>();
    auto* cmd = schedule.add_subcommand("special", "choose the date or time of a special point");
    // Points are numbered in pairs, one pair per row: 1–2 belong to row 1, 3–4 to row 2, 5–6 to
    // row 3. The first of each pair is the start and the second is the end.
    cmd->add_option("--point", args->point, "1 row 1 start, 2 row 1 end, ... 6 row 3 end")
        ->required()
        ->check(CLI::Range(1, 6));
    cmd->add_option("--date", args->date, "DD-MM-YYYY");
    cmd->add_option("--hour", args->hour, "hour 0..23");
    cmd->add_option("--minute", args->minute, "minute 0..55 (steps of 5)");
    cmd->callback([&globals, args] {
        std::optional<schedule::CalendarDate> date;
        if (!args->date.empty()) {
            date = schedule::CalendarDate::parseDayMonthYear(args->date);
            // parseDayMonthYear gives no value for text it cannot read as a DD-MM-YYYY day. The
            // raw text is quoted back in the error message.
            if (!date)
                throw UsageError("--date must be a day of the form DD-MM-YYYY, not \"" +
                                 args->date + "\"");
        }
        std::optional<int> hour, minute;
        if (!args->hour.empty())
            hour = parseHour(args->hour, "--hour");
        if (!args->minute.empty())
            minute = parseMinute(args->minute, "--minute");
        // At least one of the three options must be given. Each given option is applied on its
        // own, so --hour alone leaves that point's date and minute as they were.
        if (!date && !hour && !minute)
            throw UsageError("give --date, --hour or --minute");
        const int point = args->point;
        editSpecial(globals, [&](schedule::SpecialPeriodsDialogModel& dialog) {
            schedule::SpecialPeriods& p = dialog.periods();
            // (point + 1) / 2 gives the row in integer division. For example, points 3 and 4 give
            // 4/2 = 2 and 5/2 = 2, both row 2.
            requireRowEditable(p, (point + 1) / 2);
            if (date)
                p.setDate(point, *date);
            if (hour)
                p.popuClick(2 * point - 1, schedule::twoDigitNumber(*hour));
            if (minute)
                p.popuClick(2 * point, schedule::twoDigitNumber(*minute));
        });
    });
}

void addScheduleSpecialFlag(CLI::App& schedule, CliGlobals& globals) {
    struct Args {
        int row = 0;
        bool on = false, off = false;
    };
    auto args = std::make_shared<Args>();
    auto* cmd = schedule.add_subcommand(
        "special-flag", "set a special row's flag (the row then sends its start point twice)");
    // CLI11 checks the range 1..3 before the callback runs, so setRowFlag only ever receives an
    // existing row.
    cmd->add_option("--row", args->row, "row 1..3")->required()->check(CLI::Range(1, 3));
    cmd->add_flag("--on", args->on, "set the flag");
    cmd->add_flag("--off", args->off, "clear the flag");
    cmd->callback([&globals, args] {
        const bool on = eitherFlag(args->on, args->off, "--on", "--off");
        editSpecial(globals, [&](schedule::SpecialPeriodsDialogModel& dialog) {
            // The flag change is saved through validate() like every other edit. While a row's
            // flag is set, the special command refuses that row.
            dialog.periods().setRowFlag(args->row, on);
        });
    });
}

void addScheduleCommandGroup(CLI::App& app, CliGlobals& globals) {
    auto* schedule = app.add_subcommand("schedule", "opening hours and special periods");
    // require_subcommand(1) makes "schedule" given alone a usage error: exactly one of its
    // subcommands must follow.
    schedule->require_subcommand(1);
    schedule->add_subcommand("show", "print the schedule texts and the bodies for the sign")
        ->callback([&globals] { printSchedules(globals.context()); });
    addScheduleSet(*schedule, globals);
    addScheduleNonStop(*schedule, globals);
    addScheduleSwitchOff(*schedule, globals);
    addScheduleSpecial(*schedule, globals);
    addScheduleSpecialFlag(*schedule, globals);
}

// Views the string's chars as unsigned bytes, without copying, so that every byte of a brightness
// command prints as hex whatever its sign as a char.
std::string hexBytes(const std::string& bytes) {
    return bytes::toHex(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void printBrightness(const app::Settings& settings) {
    // Each call prints both programs, normal first and then special, with every key prefixed by
    // the program's name.
    for (const int program : {program::kNormalProgram, program::kSpecialProgram}) {
        const char* name = program == program::kNormalProgram ? "normal" : "special";
        const schedule::BrightnessProfile profile =
            schedule::loadBrightnessProfile(settings, program);
        const int index = brightnessLevelIndex(profile);
        std::cout << name << "_" << schedule::brightnessAutomaticKey(program) << "="
                  << profile.automatic << "\n"
                  << name << "_" << schedule::brightnessLevelKey(program) << "=" << profile.level
                  << "\n"
                  << name << "_index=" << index << "\n"
                  << name << "_command="
                  << (schedule::isBrightnessLevelIndex(index)
                          ? hexBytes(schedule::brightnessCommand(program, index))
                          : std::string())
                  << "\n";
    }
}

void addBrightnessCommandGroup(CLI::App& app, CliGlobals& globals) {
    auto* brightness = app.add_subcommand("brightness", "brightness profiles of both programs");
    brightness->require_subcommand(1);
    brightness->add_subcommand("show", "print both profiles, level indexes and commands")
        ->callback([&globals] { printBrightness(globals.context().settings); });

    struct Args {
        std::string program;
        bool automatic = false;
        int level = 0;
    };
    auto args = std::make_shared<Args>();
    auto* set = brightness->add_subcommand("set", "store a program's profile");
    set->add_option("--program", args->program, "normal or special")
        ->required()
        ->check(CLI::IsMember({"normal", "special"}));
    auto* automatic = set->add_flag("--auto", args->automatic, "automatic brightness");
    auto* level = set->add_option("--level", args->level, "manual level 1 low, 2 normal, 3 high")
                      ->check(CLI::Range(1, 3));
    // Giving --auto together with --level makes CLI11 refuse the command. Giving neither is caught
    // in the callback: level stays 0 only when it was not given, since the range check refuses an
    // explicit 0.
    automatic->excludes(level);
    set->callback([&globals, args] {
        if (!args->automatic && args->level == 0)
            throw UsageError("give --auto or --level 1..3");
        services::AppContext& ctx = globals.context();
        const int program =
            args->program == "special" ? program::kSpecialProgram : program::kNormalProgram;
        schedule::BrightnessProfileEditor editor;
        editor.loadProfile(ctx.settings, program);
        // The editor is loaded with the stored profile before the quick button is applied. The
        // button value is 0 for automatic, otherwise the level itself; for example, --level 3
        // passes 3.
        const auto result = applyQuickBrightnessButton(editor, ctx.settings, program,
                                                       args->automatic ? 0 : args->level);
        if (result.writeError)
            throw CommandFailed("could not save the brightness: " + result.writeError->message);
        printBrightness(ctx.settings);
    });
}

} // namespace

void addScheduleCommands(CLI::App& app, CliGlobals& globals) {
    // The schedule group is registered before the brightness group, both on the top-level app.
    addScheduleCommandGroup(app, globals);
    addBrightnessCommandGroup(app, globals);
}

} // namespace halvane::cli
