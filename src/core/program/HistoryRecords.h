#pragma once
// The records of the send history: what the dialogs collect before a send (SaveHistory, kept by
// the send session), what a replayed entry gives back (openHistory), and the rows of the entry
// list.

#include "core/app/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::program {

// Entry types, stored as the text of their number in List.ID.
enum class HistoryEntryType : int {
    Clock = 0,          // the clock was set
    Brightness = 1,     // the brightness was sent
    Schedule = 2,       // the opening hours were sent
    NormalProgram = 4,  // the normal program was sent
    SpecialProgram = 5, // the special program was sent
};

// "0", "1", "2", "4" or "5".
std::string historyTypeText(HistoryEntryType type);
// Accepts exactly those texts.
bool parseHistoryType(std::string_view text, HistoryEntryType& type);
// The same, as a value: nothing for any other text (an entry of another program's history).
std::optional<HistoryEntryType> historyTypeOf(std::string_view text);

// Which program's table keeps a part of an entry.
enum class HistoryProgramTable {
    None,          // the entry has no such part
    Normal,        // Bright, NormalTimePeriod
    Special,       // Bright2, SpecialTimePeriod
    EitherProgram, // the table of the program the send was for (brightness and schedule sends)
};

// The parts an entry of a type holds besides its signs (every entry holds those), in the order
// a replay reads them after the signs. The one rule the recording, the replay, the history
// window's details and the CLI follow.
struct HistoryEntryParts {
    bool clock = false;                                         // SYNtime
    HistoryProgramTable brightness = HistoryProgramTable::None; // Bright / Bright2
    HistoryProgramTable schedule = HistoryProgramTable::None;   // NormalTimePeriod (week schedule)
                                                                // / SpecialTimePeriod (periods)
    bool program = false;                                       // Program and the copy in temp/
};
HistoryEntryParts historyEntryParts(HistoryEntryType type);
// Whether a part kept in `table` may be in the normal program's table (Bright,
// NormalTimePeriod), or in the special program's (Bright2, SpecialTimePeriod).
inline bool mayBeInNormalTable(HistoryProgramTable table) {
    return table == HistoryProgramTable::Normal || table == HistoryProgramTable::EitherProgram;
}
inline bool mayBeInSpecialTable(HistoryProgramTable table) {
    return table == HistoryProgramTable::Special || table == HistoryProgramTable::EitherProgram;
}

struct TimePeriod {
    std::string time1, time2, time3, time4, time5, time6, time7;
    std::string NonStop, StopTime;
    bool Checked = false; // only time1 is used by the history
};

// The signs of an entry, in the order of the send list.
struct SnStruct {
    std::vector<std::string> Sn;
    std::vector<bool> SnSelect;
    std::vector<bool> Master;
    int total = 0;
};

// Collected by the dialogs before a send (the send session keeps it).
struct SaveHistory {
    bool SaveFlog = false;
    bool SnyTime = false;
    bool SnyBright = false;
    bool SnyPeriod = false;
    bool SnyProgram = false;
    std::uint8_t Style = 0;
    app::LocalTime TimeOFSave;
    std::string Name;
    SnStruct SnOfLed;
    app::LocalTime TimeofLed;
    std::uint8_t Bright = 0;
    std::uint8_t BrightAuto = 0;
    TimePeriod NormalPeriod;  // NormalPeriod.time1: schedule text of the opening-hours dialog
    std::string SpecilPeriod; // schedule text of the special-period dialog
    std::string Path;
};

// What a replayed entry restores.
struct openHistory {
    bool openFlog = false;
    std::uint8_t Style = 0;
    app::LocalTime TimeOFSave;
    std::string Name;
    SnStruct SnOfLed;
    app::LocalTime TimeofLed;
    std::uint8_t Bright = 0;
    std::uint8_t BrightAuto = 0;
    TimePeriod NormalPeriod;
    std::string SpecilPeriod;
    std::string Path;
};

// One row of the entry list.
struct HistoryListEntry {
    std::string ID;       // entry type as stored ("4" ...)
    std::string Datatime; // "yyyy-mm-dd hh:mm:ss", local time of the send
    std::string Name;
    std::int64_t Bianhao = 0; // the entry's key

    // The entry's type; nothing when ID names none.
    std::optional<HistoryEntryType> type() const { return historyTypeOf(ID); }

    bool operator==(const HistoryListEntry&) const = default;
};

// "yyyy-mm-dd hh:mm:ss", the form of List.Datatime and SYNtime.Datatimes.
std::string formatHistoryTime(const app::LocalTime& t);
// Reads that form back; false when the text has another form.
bool parseHistoryTime(std::string_view text, app::LocalTime& t);

// An entry's name as the history stores it, without apostrophes: the entries of the old
// program were written that way, and the names of new and imported entries keep the same form.
std::string withoutQuotes(std::string_view text);

} // namespace halvane::program