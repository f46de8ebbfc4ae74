#pragma once
// Typed access to the settings file tiaoping.ini. Every key the program knows is listed once,
// with its reader's default, in settingsInventory(); the typed accessors take their defaults
// from there so no default is repeated across the code.

#include "core/app/IniFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::app {

struct SettingKey {
    std::string section;
    std::string key;
    std::string defaultValue;
};

// The whole inventory of the settings file, in a stable order.
const std::vector<SettingKey>& settingsInventory();

// The default of a known key; nothing for a key that is not in the inventory.
std::optional<std::string> settingDefault(std::string_view section, std::string_view key);

// The two effect lists of the editor read the same `mode` keys with their own defaults.
enum class EffectList { Entry, Exit };

class Settings {
  public:
    static constexpr const char* kFileName = "tiaoping.ini";

    explicit Settings(const std::filesystem::path& programFolder)
        : file_(programFolder / kFileName) {}

    IniFile& file() { return file_; }
    const IniFile& file() const { return file_; }
    const std::filesystem::path& path() const { return file_.path(); }

    // Reads with the inventory default. A key missing from the inventory is a programming
    // error and throws std::logic_error.
    std::string getString(std::string_view section, std::string_view key) const;
    int getInt(std::string_view section, std::string_view key) const;
    bool getBool(std::string_view section, std::string_view key) const;

    // Reads with a default of the caller's (for readers whose default differs by design).
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
        return file_.readString(section, key, fallback);
    }
    int getInt(std::string_view section, std::string_view key, int fallback) const {
        return file_.readInteger(section, key, fallback);
    }
    bool getBool(std::string_view section, std::string_view key, bool fallback) const {
        return file_.readBool(section, key, fallback);
    }

    // Writes fail with the Error of IniFile's writes. Callers that may ignore failures
    // drop the result explicitly.
    Result<void> set(std::string_view section, std::string_view key, std::string_view value) {
        return file_.writeString(section, key, value);
    }
    Result<void> setInt(std::string_view section, std::string_view key, int value) {
        return file_.writeInteger(section, key, value);
    }
    Result<void> setBool(std::string_view section, std::string_view key, bool value) {
        return file_.writeBool(section, key, value);
    }

    // The writers that must skip when the file stays read-only (port dialog, detection).
    Result<void> setIfWritable(std::string_view section, std::string_view key,
                               std::string_view value);

    IniEntries section(std::string_view section) const { return file_.readSection(section); }

    // Interface language: a name of the language table (Languages.h) or any other name.
    std::string language() const { return getString("Language", "Language"); }

    int commPort() const { return getInt("system", "commport"); }
    std::string caption() const { return getString("system", "Caption"); }
    int aniTotal() const { return getInt("system", "AniTotal"); }
    int speAniTotal() const { return getInt("system", "SpeAniTotal"); }

    // Effect names of section `mode`: `count` names, key "mode" n for n = 1 .. count, with the
    // default "Arrivée n" (entry list) or "Départ n" (exit list); the exit list starts with `no`.
    int effectCount() const { return getInt("mode", "count"); }
    std::string effectName(int n, EffectList list) const;
    std::string noExitEffectName() const { return getString("mode", "no"); }

  private:
    IniFile file_;
};

} // namespace halvane::app