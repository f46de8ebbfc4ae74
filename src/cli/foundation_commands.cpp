// Commands on the program folder: settings, device profiles, model rules, languages.

#include "CliCommands.h"

#include "core/app/DeviceProfiles.h"
#include "core/app/ModelRules.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace halvane::cli {
namespace {

// Makes a bad serial number a UsageError, so the command ends as bad input (exit 2) before
// anything is looked up or written.
void requireSignAddress(const std::string& serial) {
    if (auto checked = app::checkSignAddress(serial); !checked)
        throw UsageError(checked.error().message);
}

void addModelCommand(CLI::App& app) {
    // Option values live in shared_ptr storage because CLI11 runs the callback after this function
    // returns; each lambda holds a copy of the pointer.
    auto serial = std::make_shared<std::string>();
    auto* model = app.add_subcommand("model", "print the model string, model code and family of "
                                              "a sign serial number");
    model->add_option("SERIAL", *serial, "sign serial number, e.g. LD010-0001")->required();
    model->callback([serial] {
        // The serial is checked before modelString, modelCode and familyIndex see it.
        requireSignAddress(*serial);
        std::cout << "model=" << app::modelString(*serial) << "\n"
                  << "code=" << app::modelCode(*serial) << "\n"
                  << "family=" << app::familyIndex(*serial) << "\n";
    });
}

// The length 3 is needed so the NUL is part of the set; a plain literal would end before it. CR,
// LF and NUL are all caught.
bool hasLineBreak(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Keeps names within one INI line: a section with brackets, or a key starting with ';' or '[' or
// holding '=', would read back as something else.
void checkSectionAndKey(const std::string& section, const std::string& key) {
    if (section.empty() || hasLineBreak(section) ||
        section.find_first_of("[]") != std::string::npos)
        throw UsageError("bad section name \"" + section +
                         "\": it must not be empty nor hold '[', ']' or a line break");
    if (key.empty() || hasLineBreak(key) || key.find('=') != std::string::npos ||
        key.front() == ';' || key.front() == '[')
        throw UsageError("bad key name \"" + key +
                         "\": it must not be empty, hold '=' or a line break, or start with ';' "
                         "or '['");
}

void warnIfUnreadable(const app::IniFile& file, const std::string& consequence) {
    // Only warns; the caller goes on with whatever the file yields, and the consequence text says
    // what that means.
    if (auto readable = file.readProblem(); !readable)
        std::cerr << "halvane-cli: " << readable.error().message << "; " << consequence << "\n";
}

void addSettingsCommands(CLI::App& app, CliGlobals& globals) {
    auto* settings = app.add_subcommand("settings", "read or change tiaoping.ini");
    // Exactly one of the settings subcommands must be given.
    settings->require_subcommand(1);

    struct GetArgs {
        std::string section, key, fallback;
        bool hasFallback = false;
    };
    auto get = std::make_shared<GetArgs>();
    auto* getCmd = settings->add_subcommand("get", "print a value (its default when missing)");
    getCmd->add_option("SECTION", get->section)->required();
    getCmd->add_option("KEY", get->key)->required();
    getCmd->add_option("--default", get->fallback, "value printed when the key is missing");
    // getCmd is captured so "--default" given with an empty value still counts as given, rather
    // than being treated as absent.
    getCmd->callback([&globals, get, getCmd] {
        checkSectionAndKey(get->section, get->key);
        const app::Settings& s = globals.context().settings;
        warnIfUnreadable(s.file(), "defaults apply");
        std::string fallback = get->fallback;
        // Without --default the setting's own default is printed for a missing key, or an empty
        // line when it has none.
        if (getCmd->count("--default") == 0)
            fallback = app::settingDefault(get->section, get->key).value_or("");
        std::cout << s.getString(get->section, get->key, fallback) << "\n";
    });

    struct SetArgs {
        std::string section, key, value;
    };
    auto set = std::make_shared<SetArgs>();
    auto* setCmd = settings->add_subcommand("set", "store a value");
    setCmd->add_option("SECTION", set->section)->required();
    setCmd->add_option("KEY", set->key)->required();
    setCmd->add_option("VALUE", set->value)->required();
    setCmd->callback([&globals, set] {
        checkSectionAndKey(set->section, set->key);
        // A line break in the value would split the INI line, so it is refused as bad input before
        // anything is written.
        if (hasLineBreak(set->value))
            throw UsageError("the value must fit on one line");
        // A damaged file is refused by the settings layer itself, for every writer.
        app::Settings& s = globals.context().settings;
        // A failed write ends the command with exit code 1.
        if (auto written = s.set(set->section, set->key, set->value); !written)
            throw CommandFailed(written.error().message);
    });
}

void addProfileCommands(CLI::App& app, CliGlobals& globals) {
    auto* profiles = app.add_subcommand("profiles", "list, add or remove device profiles");
    profiles->require_subcommand(1);

    // Prints each known serial, one per line; nothing for an empty list.
    profiles->add_subcommand("list", "print the known signs, one per line")->callback([&globals] {
        for (const std::string& serial :
             app::DeviceProfiles(globals.context().programFolder).list())
            std::cout << serial << "\n";
    });

    auto addSerial = std::make_shared<std::string>();
    auto* add = profiles->add_subcommand("add", "add a sign by its serial number");
    add->add_option("SERIAL", *addSerial, "e.g. LD010-0001")->required();
    add->callback([&globals, addSerial] {
        requireSignAddress(*addSerial);
        app::DeviceProfiles p(globals.context().programFolder);
        const auto known = p.list();
        // A duplicate serial is bad input, refused before DeviceProfiles::add is tried.
        if (std::find(known.begin(), known.end(), *addSerial) != known.end())
            throw UsageError("a device profile for " + *addSerial + " exists already");
        if (auto added = p.add(*addSerial); !added)
            throw CommandFailed(added.error().message);
    });

    auto removeSerial = std::make_shared<std::string>();
    auto* remove = profiles->add_subcommand("remove", "delete the profile of a sign");
    remove->add_option("SERIAL", *removeSerial)->required();
    remove->callback([&globals, removeSerial] {
        services::AppContext& ctx = globals.context();
        app::DeviceProfiles p(ctx.programFolder);
        const auto known = p.list();
        // The serial is not format-checked here: any name the list holds can be removed, and one
        // it does not hold is a usage error.
        if (std::find(known.begin(), known.end(), *removeSerial) == known.end())
            throw UsageError("no device profile for \"" + *removeSerial +
                             "\" (see: halvane-cli profiles list)");
        if (auto removed = p.remove(*removeSerial); !removed)
            throw CommandFailed(removed.error().message);
        // As the profile delete window does: `style` tells whether an FP sign is still known.
        (void)ctx.settings.setInt("system", "style", p.anyFPProfile() ? 1 : 0);
    });
}

void addLanguageCommands(CLI::App& app, CliGlobals& globals) {
    auto* languages = app.add_subcommand("languages", "list the installed language names");
    // The language names come from the language folder under the program folder.
    languages->callback([&globals] {
        for (const std::string& name :
             i18n::ListLanguages(i18n::languageFolder(globals.context().programFolder)))
            std::cout << name << "\n";
    });

    auto language = std::make_shared<std::string>();
    auto* messages =
        app.add_subcommand("messages", "print the message texts of a language as key=text lines");
    messages->add_option("--language", *language,
                         "language name (default: the one stored in the settings)");
    messages->callback([&globals, language] {
        services::AppContext& ctx = globals.context();
        std::string name = *language;
        // An empty --language, or none given, falls back to the language stored in the settings.
        if (name.empty()) {
            warnIfUnreadable(ctx.settings.file(), "the default language applies");
            name = ctx.settings.language();
        }
        const auto folder = i18n::languageFolder(ctx.programFolder);
        // A name with no language file is bad input, refused before any load.
        if (!i18n::languageFilePath(folder, name))
            throw UsageError("\"" + name +
                             "\" is not a language name (see: halvane-cli languages)");
        const i18n::LanguageFile file = i18n::LanguageFile::load(folder, name);
        // A load problem is only reported; the suffix tells when no texts could be read at all.
        if (file.problem())
            std::cerr << "halvane-cli: " << file.problem()->message
                      << (file.readAsWindows1252() ? "" : "; the texts stay empty") << "\n";
        // The file's texts are applied to the context's message texts, and every entry is then
        // printed as key=text.
        ctx.messageTexts.apply(file);
        for (const auto& [key, text] : ctx.messageTexts.entries())
            std::cout << key << "=" << text << "\n";
    });
}

} // namespace

// Each group adds its subcommands directly to the app passed in.
void addFoundationCommands(CLI::App& app, CliGlobals& globals) {
    addModelCommand(app);
    addSettingsCommands(app, globals);
    addProfileCommands(app, globals);
    addLanguageCommands(app, globals);
}

} // namespace halvane::cli
