#pragma once
// The sentences about opening hours and special periods that a user may read, each with the key
// under which the language files translate it (section "NewMessage"). Errors are made from them
// with keyedError(); the language files are checked to hold every key with the same placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::schedule::messages {

// The dates of the special periods; %2 and %4 are dates, %3 and %5 times of day.
inline constexpr MessageTemplate kSpecialPeriodEndsBeforeStart{
    "SpecialPeriodEndsBeforeStart",
    "special period %1 ends on %2 at %3, before it starts on %4 at %5"};
inline constexpr MessageTemplate kSpecialDateUnreadable{
    "SpecialDateUnreadable", "%1: [time] %2=%3 is not a date of the form %4"};

// The stored texts of the week schedule and the special periods, as a history record holds them.
inline constexpr MessageTemplate kSpecialTextLength{
    "SpecialTextLength", "the special period text has %1 characters instead of %2"};
inline constexpr MessageTemplate kSpecialTextDate{
    "SpecialTextDate", "date %1 of the special period text, \"%2\", is not a date of the form %3"};
inline constexpr MessageTemplate kSpecialTextNotFlag{
    "SpecialTextNotFlag",
    "character %1 of the special period text is \"%2\" where a flag 0 or 1 belongs"};
inline constexpr MessageTemplate kSpecialTextNotDigit{
    "SpecialTextNotDigit",
    "character %1 of the special period text is \"%2\" where a digit belongs"};
inline constexpr MessageTemplate kWeekTextLength{
    "WeekTextLength", "the week schedule text has %1 characters instead of %2"};
inline constexpr MessageTemplate kWeekTextNotFlag{
    "WeekTextNotFlag",
    "character %1 of the week schedule text is \"%2\" where a flag 0 or 1 belongs"};
inline constexpr MessageTemplate kWeekTextNotDigit{
    "WeekTextNotDigit", "character %1 of the week schedule text is \"%2\" where a digit belongs"};

// Restoring the settings of a history record; %1 is the reason.
inline constexpr MessageTemplate kRestoreWeekScheduleImpossible{
    "RestoreWeekScheduleImpossible", "the week schedule cannot be restored: %1"};
inline constexpr MessageTemplate kRestoreSpecialPeriodsImpossible{
    "RestoreSpecialPeriodsImpossible", "the special periods cannot be restored: %1"};
inline constexpr MessageTemplate kRestoreBrightnessFailed{"RestoreBrightnessFailed",
                                                          "the brightness was not restored: %1"};
inline constexpr MessageTemplate kRestoreWeekScheduleFailed{
    "RestoreWeekScheduleFailed", "the week schedule was not restored: %1"};
inline constexpr MessageTemplate kRestoreSpecialPeriodsFailed{
    "RestoreSpecialPeriodsFailed", "the special periods were not restored: %1"};

// What a history entry's replay restored, listed in the sentence of a later failure.
inline constexpr MessageTemplate kRestoredBrightnessNormal{"RestoredBrightnessNormal",
                                                           "the brightness of the normal program"};
inline constexpr MessageTemplate kRestoredBrightnessSpecial{
    "RestoredBrightnessSpecial", "the brightness of the special program"};
inline constexpr MessageTemplate kRestoredWeekSchedule{"RestoredWeekSchedule", "the week schedule"};
inline constexpr MessageTemplate kRestoredSpecialPeriods{"RestoredSpecialPeriods",
                                                         "the special periods"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{kSpecialPeriodEndsBeforeStart,
                                                        kSpecialDateUnreadable,
                                                        kSpecialTextLength,
                                                        kSpecialTextDate,
                                                        kSpecialTextNotFlag,
                                                        kSpecialTextNotDigit,
                                                        kWeekTextLength,
                                                        kWeekTextNotFlag,
                                                        kWeekTextNotDigit,
                                                        kRestoreWeekScheduleImpossible,
                                                        kRestoreSpecialPeriodsImpossible,
                                                        kRestoreBrightnessFailed,
                                                        kRestoreWeekScheduleFailed,
                                                        kRestoreSpecialPeriodsFailed,
                                                        kRestoredBrightnessNormal,
                                                        kRestoredBrightnessSpecial,
                                                        kRestoredWeekSchedule,
                                                        kRestoredSpecialPeriods};
    return sentences;
}

} // namespace halvane::schedule::messages
