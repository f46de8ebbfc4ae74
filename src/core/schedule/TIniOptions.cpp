/*
 * Holds the keys of sections time and bright as typed fields with fixed defaults, and moves them
 * between those fields and an INI document. LoadSettings reads each key with the default as
 * fallback. settingValues lists every key in one order, which both SaveSettings and SaveToFile
 * write. restoreHistoryBrightness loads, changes and saves inside one locked file update to
 * replace one program's brightness pair.
 */
#include "core/schedule/TIniOptions.h"

#include "core/schedule/ScheduleCommands.h"

namespace halvane::schedule {

namespace {

constexpr const char* kTime = "time";
constexpr const char* kBright = "bright";

// For example stem "starth", day 3 and period 2 give "starth3.2".
std::string periodKey(const char* stem, int day, int period) {
    return std::string(stem) + std::to_string(day) + "." + std::to_string(period);
}

int readInt(const app::IniDocument& ini, const char* section, const std::string& key,
            int fallback) {
    const auto v = ini.value(section, key);
    if (!v)
        return fallback;
    // A key that is present but not an integer also gets the fallback, not 0.
    return app::parseIniInteger(*v).value_or(fallback);
}

bool readBool(const app::IniDocument& ini, const std::string& key, bool fallback) {
    // Any nonzero integer reads as true; the fallback goes in as 1 or 0.
    return readInt(ini, kTime, key, fallback ? 1 : 0) != 0;
}

std::string readString(const app::IniDocument& ini, const std::string& key,
                       const std::string& fallback) {
    return ini.value(kTime, key).value_or(fallback);
}

} // namespace

TIniOptions::TIniOptions() {
    for (auto& day : timePeriods) {
        // Every day starts as 09:00-12:00 and 14:00-18:00, with its non-stop flag set.
        day[0] = {9, 0, 12, 0};
        day[1] = {14, 0, 18, 0};
    }
    timenonstop.fill(true);
    timeSpecialTimeYear.fill("01-01-2013");
    timeSpecialTime.fill("00");
}

void TIniOptions::LoadSettings(const app::IniDocument* ini) {
    if (!ini)
        return;
    // A freshly built instance supplies the defaults, so a missing key gets the constructor's
    // value, not whatever this instance held before.
    const TIniOptions defaults;
    for (int p = 1; p <= 2; ++p)
        for (int d = 1; d <= 7; ++d) {
            const PeriodTimes& def = defaults.period(d, p);
            PeriodTimes& t = period(d, p);
            t.starth = readInt(*ini, kTime, periodKey("starth", d, p), def.starth);
            t.startm = readInt(*ini, kTime, periodKey("startm", d, p), def.startm);
            t.endh = readInt(*ini, kTime, periodKey("endh", d, p), def.endh);
            t.endm = readInt(*ini, kTime, periodKey("endm", d, p), def.endm);
        }
    for (int d = 1; d <= 7; ++d)
        timenonstop[d - 1] =
            readBool(*ini, "non-stop" + std::to_string(d), defaults.timenonstop[d - 1]);
    timeNormalCloseth = readInt(*ini, kTime, "NormalCloseth", defaults.timeNormalCloseth);
    timeNormalClosetm = readInt(*ini, kTime, "NormalClosetm", defaults.timeNormalClosetm);
    timeNormalStartth = readInt(*ini, kTime, "NormalStartth", defaults.timeNormalStartth);
    timeNormalStarttm = readInt(*ini, kTime, "NormalStarttm", defaults.timeNormalStarttm);
    timeNormalCheck = readBool(*ini, "NormalCheck", defaults.timeNormalCheck);
    // Special dates and field texts are read as raw strings, without checks.
    for (int i = 1; i <= 6; ++i)
        timeSpecialTimeYear[i - 1] = readString(*ini, "SpecialTimeYear" + std::to_string(i),
                                                defaults.timeSpecialTimeYear[i - 1]);
    for (int i = 1; i <= 12; ++i)
        timeSpecialTime[i - 1] =
            readString(*ini, "SpecialTime" + std::to_string(i), defaults.timeSpecialTime[i - 1]);
    brightbrightauto = readInt(*ini, kBright, "brightauto", defaults.brightbrightauto);
    brightbright = readInt(*ini, kBright, "bright", defaults.brightbright);
    brightSbrightauto = readInt(*ini, kBright, "Sbrightauto", defaults.brightSbrightauto);
    brightSbright = readInt(*ini, kBright, "Sbright", defaults.brightSbright);
}

std::vector<std::tuple<std::string, std::string, std::string>> TIniOptions::settingValues() const {
    std::vector<std::tuple<std::string, std::string, std::string>> v;
    // Integers are written in decimal; flags are written as "1" or "0", which readBool reads back
    // as the same value.
    const auto integer = [&v](const char* section, std::string key, int value) {
        v.emplace_back(section, std::move(key), std::to_string(value));
    };
    const auto flag = [&v](std::string key, bool value) {
        v.emplace_back(kTime, std::move(key), value ? "1" : "0");
    };
    for (int p = 1; p <= 2; ++p)
        for (int d = 1; d <= 7; ++d) {
            const PeriodTimes& t = period(d, p);
            integer(kTime, periodKey("starth", d, p), t.starth);
            integer(kTime, periodKey("startm", d, p), t.startm);
            integer(kTime, periodKey("endh", d, p), t.endh);
            integer(kTime, periodKey("endm", d, p), t.endm);
        }
    for (int d = 1; d <= 7; ++d)
        flag("non-stop" + std::to_string(d), timenonstop[d - 1]);
    integer(kTime, "NormalCloseth", timeNormalCloseth);
    integer(kTime, "NormalClosetm", timeNormalClosetm);
    integer(kTime, "NormalStartth", timeNormalStartth);
    integer(kTime, "NormalStarttm", timeNormalStarttm);
    flag("NormalCheck", timeNormalCheck);
    for (int i = 1; i <= 6; ++i)
        v.emplace_back(kTime, "SpecialTimeYear" + std::to_string(i), timeSpecialTimeYear[i - 1]);
    for (int i = 1; i <= 12; ++i)
        v.emplace_back(kTime, "SpecialTime" + std::to_string(i), timeSpecialTime[i - 1]);
    integer(kBright, "brightauto", brightbrightauto);
    integer(kBright, "bright", brightbright);
    integer(kBright, "Sbrightauto", brightSbrightauto);
    integer(kBright, "Sbright", brightSbright);
    return v;
}

void TIniOptions::SaveSettings(app::IniDocument* ini) const {
    // A null document does nothing, as in LoadSettings.
    if (!ini)
        return;
    for (const auto& [section, key, value] : settingValues())
        ini->setValue(section, key, value);
}

void TIniOptions::LoadFromFile(const std::filesystem::path& fileName) {
    const app::IniDocument ini = app::IniFile(fileName).load();
    LoadSettings(&ini);
}

Result<void> TIniOptions::SaveToFile(const std::filesystem::path& fileName) const {
    app::IniFile file(fileName);
    // All keys go to the file in one writeMany call rather than one write per key.
    return file.writeMany(settingValues());
}

Result<void> restoreHistoryBrightness(const std::filesystem::path& settingsFile, int activeProgram,
                                      const BrightnessProfile& profile) {
    // One read-modify-write under the file's lock: the values written back are those of the
    // file at that moment, not of an earlier read.
    return app::IniFile(settingsFile).update([&](app::IniDocument& ini) {
        TIniOptions options;
        // Loading the locked document first means that SaveSettings writes back the document's own
        // values for every other key, and defaults for keys it lacks.
        options.LoadSettings(&ini);
        // Only the special program changes Sbrightauto and Sbright; every other program value
        // changes brightauto and bright.
        if (activeProgram == program::kSpecialProgram) {
            options.brightSbrightauto = profile.automatic;
            options.brightSbright = profile.level;
        } else {
            options.brightbrightauto = profile.automatic;
            options.brightbright = profile.level;
        }
        options.SaveSettings(&ini);
    });
}

} // namespace halvane::schedule
