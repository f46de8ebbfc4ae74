#pragma once
// The typed options record of sections `time` and `bright` of tiaoping.ini. Its defaults are
// its own and differ from the dialogs': 9:00-12:00 and 14:00-18:00 on every day, every day
// non-stop, switch-off 18:00 and switch-on 9:00 with the option off, special dates
// 01-01-2013, special times "00", brightness 2 for all four values. Hours and minutes are
// integers here, so saving writes "9" where the dialogs write "09"; both forms read alike.
//
// The options file names the week fields timestarth11 .. timeendm72 (day, then period); they are
// held as timePeriods[day - 1][period - 1] and reached by name through the accessors below.

#include "core/app/IniFile.h"
#include "core/schedule/BrightnessProfile.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace halvane::schedule {

class TIniOptions {
  public:
    struct PeriodTimes {
        int starth = 0;
        int startm = 0;
        int endh = 0;
        int endm = 0;
    };

    TIniOptions();

    std::array<std::array<PeriodTimes, 2>, 7> timePeriods{};
    std::array<bool, 7> timenonstop{};
    int timeNormalCloseth = 18;
    int timeNormalClosetm = 0;
    int timeNormalStartth = 9;
    int timeNormalStarttm = 0;
    bool timeNormalCheck = false;
    std::array<std::string, 6> timeSpecialTimeYear;
    std::array<std::string, 12> timeSpecialTime;
    int brightbrightauto = 2;
    int brightbright = 2;
    int brightSbrightauto = 2;
    int brightSbright = 2;

    PeriodTimes& period(int day, int period) { return timePeriods.at(day - 1).at(period - 1); }
    const PeriodTimes& period(int day, int period) const {
        return timePeriods.at(day - 1).at(period - 1);
    }

    // Reads every field from an open settings file; missing or unreadable values take the
    // record's defaults. Does nothing without a file.
    void LoadSettings(const app::IniDocument* ini);
    // Writes every field into an open settings file, integers in decimal, flags "1"/"0",
    // strings as they stand. Does nothing without a file.
    void SaveSettings(app::IniDocument* ini) const;
    // Open the named file, read or write the record, close it. Saving replaces the file as a
    // whole (temporary file and rename) and fails when that fails.
    void LoadFromFile(const std::filesystem::path& fileName);
    Result<void> SaveToFile(const std::filesystem::path& fileName) const;

    // Every (section, key, value) SaveSettings writes, in the record's declared order.
    std::vector<std::tuple<std::string, std::string, std::string>> settingValues() const;
};

// Opening a history entry that carries brightness: load the whole record from the settings
// file, replace the entry's program pair (0 normal: brightauto/bright, 1 special:
// Sbrightauto/Sbright) and save the whole record back. This rewrites every key of `time` and
// `bright` in the record's form and creates missing ones with the record's defaults.
Result<void> restoreHistoryBrightness(const std::filesystem::path& settingsFile, int activeProgram,
                                      const BrightnessProfile& profile);

} // namespace halvane::schedule