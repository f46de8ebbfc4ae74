/*
 * Holds the list of every known settings key with its default, and reads values through it.
 * getString and getInt look each key up in that list and pass its default to the file reader as
 * the fallback. A key not in the list is a logic_error. effectName reads keys outside the list
 * with its own fallback. setIfWritable tries to make the file writable before each write.
 */
#include "core/app/Settings.h"

#include "core/app/AppMessages.h"

#include <stdexcept>

namespace halvane::app {
namespace {

// Called once by settingsInventory and kept in a function-local static, which C++ initialises only
// once even across threads.
std::vector<SettingKey> buildInventory() {
    std::vector<SettingKey> keys = {
        // section system
        {"system", "commport", "1"},
        {"system", "portpath", ""},
        {"system", "DetectPorts", ""},
        {"system", "font", "0"},
        {"system", "Aministrator", "0"},
        {"system", "style", "0"},
        {"system", "AniTotal", "15"},
        {"system", "SpeAniTotal", "2"},
        {"system", "Caption", "ORVENNA LED CROSS"},
        {"system", "length", "3"},
        {"system", "Outline", "0"},
        {"system", "regulateTem", "0"},
        {"system", "HardStyle", "0"},
        {"system", "HardSN", "FFFF-FFFF"},
        {"system", "CustomAngle", "0"},
        {"system", "CustomAngleEnable", "0"},
        {"system", "DST", "0"},
        {"system", "CrcPolynomial", "4129"},        // 0x1021, CRC-16/XMODEM
        {"system", "Upgrader", "halvane-upgrader"}, // beside the executables unless absolute
        // section Language
        {"Language", "Language", "Chinese"},
        // section skin
        {"skin", "skin", ""},
        // section mode (effect names)
        {"mode", "count", "18"},
        {"mode", "no", "Non"},
        // section Animination
        {"Animination", "total", "50"},
        // section GBAnimination
        {"GBAnimination", "GB",
         "01,02,04,05,06,21,22,24,25,26,28,29,30,31,32,33,34,35,36,37,"
         "38,39,40,41"},
        {"GBAnimination", "LanguageAni", "14,15,16,17,19,20,21,23,24,25"},
        // section AnimationList
        {"AnimationList", "GBList", ""},
        {"AnimationList", "LDList", ""},
        {"AnimationList", "SpecilList", ""},
        {"AnimationList", "RandomList", ""},
        {"AnimationList", "RandomList_GB", ""},
        {"AnimationList", "RandomList_FP", ""},
        // section bright
        {"bright", "brightauto", "1"},
        {"bright", "bright", "1"},
        {"bright", "Sbrightauto", "1"},
        {"bright", "Sbright", "1"},
        // section mainled
        {"mainled", "isenable", "0"},
        {"mainled", "master", "0"},
        // section contact: the maker's details shown by the contact window and the help panel
        // of the progress window; set by the installation.
        {"contact", "Company", ""},
        {"contact", "Address", ""},
        {"contact", "Website", ""},
        {"contact", "Email", ""},
        {"contact", "AfterSalesEmail", ""},
        {"contact", "RemoteSupport", ""},
    };
    // Per panel of the contact window (French, English, Dutch, Italian): the after-sales line
    // and the remote-help line.
    for (const char* panel : {"FR", "EN", "NL", "IT"}) {
        // Adds Service_FR, Remote_FR and the same pair for EN, NL and IT: eight keys, each empty
        // by default.
        keys.push_back({"contact", std::string("Service_") + panel, ""});
        keys.push_back({"contact", std::string("Remote_") + panel, ""});
    }
    // section name: n1 .. n29
    for (int n = 1; n <= 29; ++n)
        keys.push_back({"name", "n" + std::to_string(n), "Animation " + std::to_string(n)});
    // section time, with the opening-hours dialog's defaults (the options record has its own).
    for (int d = 1; d <= 7; ++d) {
        for (int p = 1; p <= 2; ++p) {
            // Day d, period p. Example: d=3, p=2 gives starth3.2, startm3.2, endh3.2 and endm3.2.
            // Seven days with two periods each make 56 keys.
            const std::string suffix = std::to_string(d) + "." + std::to_string(p);
            keys.push_back({"time", "starth" + suffix, "09"});
            keys.push_back({"time", "startm" + suffix, "00"});
            keys.push_back({"time", "endh" + suffix, "17"});
            keys.push_back({"time", "endm" + suffix, "00"});
        }
    }
    // non-stop1 .. non-stop7, one per day.
    for (int d = 1; d <= 7; ++d)
        keys.push_back({"time", "non-stop" + std::to_string(d), "0"});
    keys.push_back({"time", "NormalCheck", "0"});
    keys.push_back({"time", "NormalCloseth", "18"});
    keys.push_back({"time", "NormalClosetm", "00"});
    keys.push_back({"time", "NormalStartth", "09"});
    keys.push_back({"time", "NormalStarttm", "00"});
    // Special-period dates default to "today" in the dialog; the reader supplies it.
    for (int i = 1; i <= 6; ++i)
        keys.push_back({"time", "SpecialTimeYear" + std::to_string(i), ""});
    // Six year keys, twelve time keys and three check keys, each numbered from 1.
    for (int i = 1; i <= 12; ++i)
        keys.push_back({"time", "SpecialTime" + std::to_string(i), "00"});
    for (int r = 1; r <= 3; ++r)
        keys.push_back({"time", "SpecialTimeCheck" + std::to_string(r), "0"});
    return keys;
}

// A linear scan that ignores case, like settingDefault. Throwing turns a misspelt key into an
// error at its first read instead of silently yielding an empty default.
const SettingKey& requireKey(std::string_view section, std::string_view key) {
    for (const SettingKey& k : settingsInventory())
        if (equalsIgnoreCase(k.section, section) && equalsIgnoreCase(k.key, key))
            return k;
    throw std::logic_error("settings key [" + std::string(section) + "] " + std::string(key) +
                           " is not in the settings inventory");
}

} // namespace

const std::vector<SettingKey>& settingsInventory() {
    static const std::vector<SettingKey> inventory = buildInventory();
    return inventory;
}

// Unlike requireKey, an unlisted key gives nullopt here rather than throwing.
std::optional<std::string> settingDefault(std::string_view section, std::string_view key) {
    for (const SettingKey& k : settingsInventory())
        if (equalsIgnoreCase(k.section, section) && equalsIgnoreCase(k.key, key))
            return k.defaultValue;
    return std::nullopt;
}

std::string Settings::getString(std::string_view section, std::string_view key) const {
    // The inventory default is used when the file has no value for the key.
    return file_.readString(section, key, requireKey(section, key).defaultValue);
}

int Settings::getInt(std::string_view section, std::string_view key) const {
    // A default that is not an integer, such as "" or "FFFF-FFFF", gives the fallback 0. Example:
    // AniTotal falls back to 15.
    const auto fallback = parseIniInteger(requireKey(section, key).defaultValue);
    return file_.readInteger(section, key, fallback ? *fallback : 0);
}

bool Settings::getBool(std::string_view section, std::string_view key) const {
    // Any non-zero integer counts as true, e.g. "2".
    return getInt(section, key) != 0;
}

std::string Settings::effectName(int n, EffectList list) const {
    // The mode1, mode2 … keys are not in the inventory, so there is no requireKey check. The
    // fallback is a fixed word for each list followed by the number.
    const std::string number = std::to_string(n);
    const std::string fallback = (list == EffectList::Entry ? "Arriv\xC3\xA9"
                                                              "e "
                                                            : "D\xC3\xA9part ") +
                                 number;
    return file_.readString("mode", "mode" + number, fallback);
}

Result<void> Settings::setIfWritable(std::string_view section, std::string_view key,
                                     std::string_view value) {
    // When the file cannot be made writable, nothing is written and a ReadOnly error naming the
    // file is returned.
    if (!file_.makeWritable())
        return keyedError(ErrorKind::ReadOnly, file_.path().string(), messages::kSettingsReadOnly,
                          {file_.path().string()});
    return file_.writeString(section, key, value);
}

} // namespace halvane::app
