/*
 * Reads and writes the two option records of an upgrade package through app::IniFile. A plain
 * LoadFromFile takes the file as it is: a missing or unparsable value falls back to its default.
 * loadServiceSettings and loadAnimationOptions first check every value the sign receives against
 * its byte width. On the first bad value they refuse the whole file and leave the record
 * untouched. Saving reloads the existing file, so sections the record does not own survive, and
 * then writes it atomically.
 */
#include "core/link/upgrade/UpgradeOptions.h"

#include "core/app/AtomicFile.h"
#include "core/app/Languages.h"
#include "core/app/TextEncoding.h"
#include "core/link/upgrade/UpgradeMessages.h"

#include <initializer_list>

namespace halvane::link::upgrade {
namespace {

// A missing key and text that parseIniInteger rejects both give the fallback, so a typo quietly
// keeps the default.
int readInt(const app::IniDocument& ini, const char* section, const char* key, int fallback) {
    const auto text = ini.value(section, key);
    if (!text)
        return fallback;
    return app::parseIniInteger(*text).value_or(fallback);
}

std::string readText(const app::IniDocument& ini, const char* section, std::string_view key,
                     const std::string& fallback) {
    return ini.value(section, key).value_or(fallback);
}

// A file of the package that cannot be read or written, as the files layer told it.
template <typename Options>
Result<void> loadFrom(Options& options, const std::filesystem::path& fileName) {
    const app::IniFile file(fileName);
    // Checked before load(), so a file that cannot be read ends in its Io error instead of
    // reaching LoadSettings.
    if (auto readable = file.readProblem(); !readable)
        return readable.error();
    const app::IniDocument ini = file.load();
    options.LoadSettings(&ini);
    return {};
}

// Values of `section` that the sign receives in a fixed number of bytes: each one present must
// be a whole number from 0 to `maximum`.
std::optional<Error> checkWholeNumbers(const app::IniDocument& ini, const std::string& shownName,
                                       const char* section, std::initializer_list<const char*> keys,
                                       int maximum) {
    for (const char* key : keys) {
        const auto text = ini.value(section, key);
        // A missing or blank value is skipped rather than refused, and LoadSettings then decides
        // its value.
        if (!text || app::trim(*text).empty())
            continue;
        const auto value = app::parseIniInteger(*text);
        // With maximum 255, "300" parses but is out of range and gives SettingOutside, while "abc"
        // does not parse and gives SettingNotNumber. Both carry the range "0..255", and only the
        // first bad key is reported.
        if (value && *value >= 0 && *value <= maximum)
            continue;
        const std::string range = "0.." + std::to_string(maximum);
        return keyedError(ErrorKind::Damaged, shownName,
                          value ? messages::kUpgradeSettingOutside
                                : messages::kUpgradeSettingNotNumber,
                          {shownName, section, key, std::string(app::trim(*text)), range});
    }
    return std::nullopt;
}

template <typename Options>
Result<void> loadChecked(Options& options, const std::filesystem::path& fileName,
                         const std::string& shownName, const char* section,
                         std::initializer_list<const char*> keys, int maximum) {
    const app::IniFile file(fileName);
    if (auto readable = file.readProblem(); !readable)
        return readable.error();
    const app::IniDocument ini = file.load();
    // An empty shownName falls back to the path string, which is what loadAnimationOptions relies
    // on when it passes {}.
    if (auto problem = checkWholeNumbers(ini, shownName.empty() ? fileName.string() : shownName,
                                         section, keys, maximum))
        return *problem;
    options.LoadSettings(&ini);
    return {};
}

template <typename Options>
Result<void> saveTo(const Options& options, const std::filesystem::path& fileName) {
    // Starting from the file's current contents keeps every key this record does not write.
    app::IniDocument ini = app::IniFile(fileName).load();
    options.SaveSettings(&ini);
    if (auto written = app::writeFileAtomically(fileName, ini.serialize()); !written)
        return written.error();
    return {};
}

} // namespace

void TIniOptions::LoadSettings(const app::IniDocument* ini) {
    if (!ini)
        return;
    FSystemSummerTime = readInt(*ini, "System", "SummerTime", 0);
    FSystemMaxBright = readInt(*ini, "System", "MaxBright", 1);
    FSystemMode = readInt(*ini, "System", "Mode", 2);
    FSystemMonth = readInt(*ini, "System", "Month", 6);
}

void TIniOptions::SaveSettings(app::IniDocument* ini) const {
    if (!ini)
        return;
    ini->setValue("System", "SummerTime", std::to_string(FSystemSummerTime));
    ini->setValue("System", "MaxBright", std::to_string(FSystemMaxBright));
    ini->setValue("System", "Mode", std::to_string(FSystemMode));
    ini->setValue("System", "Month", std::to_string(FSystemMonth));
}

Result<void> TIniOptions::LoadFromFile(const std::filesystem::path& fileName) {
    return loadFrom(*this, fileName);
}

Result<void> TIniOptions::SaveToFile(const std::filesystem::path& fileName) const {
    return saveTo(*this, fileName);
}

// The order summer time, maximum brightness, mode, month is the byte order of the service-settings
// commands. For example, MaxBright 300 makes the whole result empty instead of sending its low
// byte 44.
std::optional<std::array<std::uint8_t, 4>> TIniOptions::serviceSettings() const {
    const int values[] = {FSystemSummerTime, FSystemMaxBright, FSystemMode, FSystemMonth};
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (values[i] < 0 || values[i] > 255)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(values[i]);
    }
    return bytes;
}

Result<void> loadServiceSettings(TIniOptions& options, const std::filesystem::path& fileName,
                                 const std::string& shownName) {
    return loadChecked(options, fileName, shownName, "System",
                       {"SummerTime", "MaxBright", "Mode", "Month"}, 255);
}

void TAnmiConfigIniOptions::LoadSettings(const app::IniDocument* ini) {
    if (!ini)
        return;
    // A default-constructed record supplies the fallbacks, so the member initialisers stay the one
    // place that defines them.
    const TAnmiConfigIniOptions defaults;
    settingStaticFrame = readInt(*ini, "setting", "StaticFrame", defaults.settingStaticFrame);
    settingMirrorID = readInt(*ini, "setting", "MirrorID", defaults.settingMirrorID);
    // Cleared first, so after the loop the map holds one entry per language of the language table,
    // each the file's value or the default name.
    countryNames.clear();
    for (const app::Language& language : app::languages())
        countryNames[std::string(language.upgradeCountryKey)] =
            readText(*ini, "Country", language.upgradeCountryKey, kDefaultCountryName);
}

void TAnmiConfigIniOptions::SaveSettings(app::IniDocument* ini) const {
    if (!ini)
        return;
    ini->setValue("setting", "StaticFrame", std::to_string(settingStaticFrame));
    ini->setValue("setting", "MirrorID", std::to_string(settingMirrorID));
    for (const app::Language& language : app::languages())
        ini->setValue("Country", language.upgradeCountryKey,
                      countryName(language.upgradeCountryKey));
}

const std::string& TAnmiConfigIniOptions::countryName(std::string_view key) const {
    // A static is used so the reference returned for an unknown key stays valid after the call.
    static const std::string defaultName = kDefaultCountryName;
    const auto found = countryNames.find(key);
    return found == countryNames.end() ? defaultName : found->second;
}

Result<void> TAnmiConfigIniOptions::LoadFromFile(const std::filesystem::path& fileName) {
    return loadFrom(*this, fileName);
}

Result<void> TAnmiConfigIniOptions::SaveToFile(const std::filesystem::path& fileName) const {
    return saveTo(*this, fileName);
}

Result<void> loadAnimationOptions(TAnmiConfigIniOptions& options,
                                  const std::filesystem::path& fileName) {
    // Passes no shown name, so an error names the file by its path.
    return loadChecked(options, fileName, {}, "setting", {"StaticFrame", "MirrorID"}, 65535);
}

} // namespace halvane::link::upgrade
