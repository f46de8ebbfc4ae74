#include "core/link/upgrade/UpgradeOptions.h"

#include "core/app/AtomicFile.h"

namespace halvane::upgrade {
namespace {

int readInt(const IniDocument& ini, const char* section, const char* key, int fallback) {
    const auto text = ini.value(section, key);
    if (!text)
        return fallback;
    return parseIniInteger(*text).value_or(fallback);
}

std::string readText(const IniDocument& ini, const char* section, const char* key,
                     const std::string& fallback) {
    return ini.value(section, key).value_or(fallback);
}

template <typename Options>
std::optional<std::string> loadFrom(Options& options, const std::filesystem::path& fileName) {
    const IniFile file(fileName);
    if (auto problem = file.readProblem())
        return problem;
    const IniDocument ini = file.load();
    options.LoadSettings(&ini);
    return std::nullopt;
}

template <typename Options>
std::optional<std::string> saveTo(const Options& options, const std::filesystem::path& fileName) {
    IniDocument ini = IniFile(fileName).load();
    options.SaveSettings(&ini);
    return writeFileAtomically(fileName, ini.serialize());
}

} // namespace

void TIniOptions::LoadSettings(const IniDocument* ini) {
    if (!ini)
        return;
    FSystemSummerTime = readInt(*ini, "System", "SummerTime", 0);
    FSystemMaxBright = readInt(*ini, "System", "MaxBright", 1);
    FSystemMode = readInt(*ini, "System", "Mode", 2);
    FSystemMonth = readInt(*ini, "System", "Month", 6);
}

void TIniOptions::SaveSettings(IniDocument* ini) const {
    if (!ini)
        return;
    ini->setValue("System", "SummerTime", std::to_string(FSystemSummerTime));
    ini->setValue("System", "MaxBright", std::to_string(FSystemMaxBright));
    ini->setValue("System", "Mode", std::to_string(FSystemMode));
    ini->setValue("System", "Month", std::to_string(FSystemMonth));
}

std::optional<std::string> TIniOptions::LoadFromFile(const std::filesystem::path& fileName) {
    return loadFrom(*this, fileName);
}

std::optional<std::string> TIniOptions::SaveToFile(const std::filesystem::path& fileName) const {
    return saveTo(*this, fileName);
}

std::array<std::uint8_t, 4> TIniOptions::serviceSettings() const {
    return {static_cast<std::uint8_t>(FSystemSummerTime), static_cast<std::uint8_t>(FSystemMaxBright),
            static_cast<std::uint8_t>(FSystemMode), static_cast<std::uint8_t>(FSystemMonth)};
}

void TAnmiConfigIniOptions::LoadSettings(const IniDocument* ini) {
    if (!ini)
        return;
    const TAnmiConfigIniOptions defaults;
    settingStaticFrame = readInt(*ini, "setting", "StaticFrame", defaults.settingStaticFrame);
    settingMirrorID = readInt(*ini, "setting", "MirrorID", defaults.settingMirrorID);
    CountryENGLISH = readText(*ini, "Country", "ENGLISH", defaults.CountryENGLISH);
    CountryFRANCAIS = readText(*ini, "Country", "FRANCAIS", defaults.CountryFRANCAIS);
    CountryITALIANO = readText(*ini, "Country", "ITALIANO", defaults.CountryITALIANO);
    CountryNEDERLANDS = readText(*ini, "Country", "NEDERLANDS", defaults.CountryNEDERLANDS);
}

void TAnmiConfigIniOptions::SaveSettings(IniDocument* ini) const {
    if (!ini)
        return;
    ini->setValue("setting", "StaticFrame", std::to_string(settingStaticFrame));
    ini->setValue("setting", "MirrorID", std::to_string(settingMirrorID));
    ini->setValue("Country", "ENGLISH", CountryENGLISH);
    ini->setValue("Country", "FRANCAIS", CountryFRANCAIS);
    ini->setValue("Country", "ITALIANO", CountryITALIANO);
    ini->setValue("Country", "NEDERLANDS", CountryNEDERLANDS);
}

std::optional<std::string>
TAnmiConfigIniOptions::LoadFromFile(const std::filesystem::path& fileName) {
    return loadFrom(*this, fileName);
}

std::optional<std::string>
TAnmiConfigIniOptions::SaveToFile(const std::filesystem::path& fileName) const {
    return saveTo(*this, fileName);
}

} // namespace halvane::upgrade
