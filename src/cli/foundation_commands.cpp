// Commands on the program folder: settings, device profiles, model rules, languages.

#include "CliCommands.h"

#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"

#include <iostream>
#include <memory>

namespace halvane::cli {
namespace {

void addLanguageCommands(CLI::App &app, CliGlobals &globals) {
    auto *languages = app.add_subcommand("languages", "list the installed language names");
    languages->callback([&globals] {
        for (const std::string &name :
             ListLanguages(languageFolder(globals.context().programFolder)))
            std::cout << name << "\n";
    });

    auto language = std::make_shared<std::string>();
    auto *messages =
        app.add_subcommand("messages", "print the message texts of a language as key=text lines");
    messages->add_option("--language", *language,
                         "language name (default: the one stored in the settings)");
    messages->callback([&globals, language] {
        AppContext &ctx = globals.context();
        const std::string name = language->empty() ? ctx.settings.language() : *language;
        const auto folder = languageFolder(ctx.programFolder);
        if (!languageFilePath(folder, name))
            throw UsageError("\"" + name +
                             "\" is not a language name (see: halvane-cli languages)");
        const LanguageFile file = LanguageFile::load(folder, name);
        if (file.problem())
            std::cerr << "halvane-cli: " << *file.problem() << "; the texts stay empty\n";
        ctx.messageTexts.apply(file);
        for (const auto &[key, text] : ctx.messageTexts.entries())
            std::cout << key << "=" << text << "\n";
    });
}

} // namespace

void addFoundationCommands(CLI::App &app, CliGlobals &globals) {
    addLanguageCommands(app, globals);
}

} // namespace halvane::cli
