#pragma once
// The option files inside an upgrade package: "Config.ini" at the top carries the sign's
// service settings, "AnimData/<n>/<model>/Config.ini" the options and names of animation n.
// Both classes keep the shape of the program's other option records: fields behind
// properties, LoadSettings/SaveSettings on an open file, LoadFromFile/SaveToFile by name.

#include "core/Result.h"
#include "core/app/IniFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::link::upgrade {

// Service settings of an upgrade package (section System of its Config.ini).
class TIniOptions {
  public:
    int SystemSummerTime() const { return FSystemSummerTime; }
    int SystemMaxBright() const { return FSystemMaxBright; }
    int SystemMode() const { return FSystemMode; }
    int SystemMonth() const { return FSystemMonth; }
    void setSystemSummerTime(int v) { FSystemSummerTime = v; }
    void setSystemMaxBright(int v) { FSystemMaxBright = v; }
    void setSystemMode(int v) { FSystemMode = v; }
    void setSystemMonth(int v) { FSystemMonth = v; }

    // Nothing happens without a file.
    void LoadSettings(const app::IniDocument* ini);
    void SaveSettings(app::IniDocument* ini) const;
    // An Io error naming the file when it cannot be read or written.
    Result<void> LoadFromFile(const std::filesystem::path& fileName);
    Result<void> SaveToFile(const std::filesystem::path& fileName) const;

    // The four bytes of the service-settings commands: summer time, maximum brightness, mode,
    // month. Nothing when a value does not fit in a byte: it is never cut to its low byte.
    std::optional<std::array<std::uint8_t, 4>> serviceSettings() const;

  private:
    int FSystemSummerTime = 0;
    int FSystemMaxBright = 1;
    int FSystemMode = 2;
    int FSystemMonth = 6;
};

// Loads the service settings of a package's Config.ini and checks them. Each value goes to the
// sign as one byte, so a value that is not a whole number from 0 to 255 is refused with the
// file (as `shownName`, when given), the key and the value named (a missing or empty key keeps
// its default): kind Damaged, file the name shown. Io when the file cannot be read.
Result<void> loadServiceSettings(TIniOptions& options, const std::filesystem::path& fileName,
                                 const std::string& shownName = {});

// Options and display names of one animation of a package.
class TAnmiConfigIniOptions {
  public:
    int settingStaticFrame = 3;
    int settingMirrorID = 126;
    // The animation's name by key of section [Country], one per language of the language
    // table (its upgrade key); a key the file does not give keeps the default name.
    std::map<std::string, std::string, std::less<>> countryNames;

    static constexpr const char* kDefaultCountryName = "Animation 126";
    const std::string& countryName(std::string_view key) const;

    void LoadSettings(const app::IniDocument* ini);
    void SaveSettings(app::IniDocument* ini) const;
    Result<void> LoadFromFile(const std::filesystem::path& fileName);
    Result<void> SaveToFile(const std::filesystem::path& fileName) const;
};

// Loads an animation's options and checks the two that go to the sign in two bytes each
// (StaticFrame, MirrorID): whole numbers from 0 to 65535, else an error naming the file, the
// key and the value (kind Damaged).
Result<void> loadAnimationOptions(TAnmiConfigIniOptions& options,
                                  const std::filesystem::path& fileName);

} // namespace halvane::link::upgrade
