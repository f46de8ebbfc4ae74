/*
 * Finds and reads language files: ListLanguages and languageFilePath locate .ini files in the
 * language folder, the exact name first and then a match that ignores case. LanguageFile::load
 * resolves a name through languageFilePath before loadPath reads the file into an IniDocument.
 * loadPath keeps the first read problem, drops a damaged document, and reports the Windows-1252
 * fallback only when no problem was recorded before. translation() then answers lookups from
 * section Translations of the loaded document.
 */
#include "core/i18n/LanguageFiles.h"

#include "core/app/Languages.h"
#include "core/i18n/I18nMessages.h"

#include <algorithm>

namespace halvane::i18n {
namespace fs = std::filesystem;

namespace {

bool hasIniExtension(const fs::path& p) {
    // The comparison ignores case, so "FRANCAIS.INI" counts as a language file too.
    return app::equalsIgnoreCase(p.extension().string(), ".ini");
}

// Rejects names that are empty, a dot entry, or that hold a path separator or a NUL byte, so
// folder / (name + ".ini") stays a file directly inside the folder.
bool isSafeBaseName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

fs::path languageFolder(const fs::path& programFolder) {
    return programFolder / kLanguageFolderName;
}

bool isExcludedLanguageName(std::string_view baseName) {
    return baseName == "Tarvelin" || baseName == "tarvelin";
}

std::vector<std::string> ListLanguages(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads do not throw: a missing or unreadable folder leaves ec set and the
    // loop never runs, and a failed step ends it with the names gathered so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read is skipped, like an entry that is not a file.
        if (!it->is_regular_file(typeError) || !hasIniExtension(it->path()))
            continue;
        const std::string base = it->path().stem().string();
        if (!base.empty() && !isExcludedLanguageName(base))
            names.push_back(base);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = app::asciiLower(a), lb = app::asciiLower(b);
        // Names equal except for case are ordered by bytes, e.g. "Deutsch" before "deutsch", so
        // the order is total.
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::optional<fs::path> languageFilePath(const fs::path& folder, std::string_view name) {
    if (!isSafeBaseName(name))
        return std::nullopt;
    const fs::path exact = folder / (std::string(name) + ".ini");
    std::error_code ec;
    if (fs::is_regular_file(exact, ec))
        return exact;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (hasIniExtension(it->path()) && app::equalsIgnoreCase(it->path().stem().string(), name))
            return it->path();
    }
    // When nothing matches, the exact path is still returned, so the caller always gets a path to
    // load for a safe name.
    return exact;
}

LanguageFile LanguageFile::loadPath(const fs::path& path) {
    LanguageFile file;
    file.name_ = path.stem().string();
    const app::IniFile ini(path);
    if (auto readable = ini.readProblem(); !readable)
        file.problem_ = readable.error();
    // A damaged file (binary content, truncated UTF-16) would yield stray keys: it counts as
    // empty, so the texts applied before stay.
    const app::IniDocument document = ini.load();
    if (document.damaged())
        return file;
    file.document_ = document;
    // Only the first problem is kept: a read problem recorded earlier is not replaced by the
    // encoding notice.
    if (!file.problem_ && document.encoding() == app::TextEncoding::Windows1252) {
        file.readAsWindows1252_ = true;
        file.problem_ = keyedError(ErrorKind::Damaged, path.string(), messages::kLanguageNotUtf8,
                                   {path.string()});
    }
    return file;
}

LanguageFile LanguageFile::load(const fs::path& folder, std::string_view name) {
    const auto path = languageFilePath(folder, name);
    if (!path) {
        LanguageFile file;
        file.name_ = std::string(name);
        file.problem_ = keyedError(ErrorKind::RefusedInput, {}, messages::kLanguageBadName,
                                   {std::string(name)});
        return file;
    }
    LanguageFile file = loadPath(*path);
    // The requested name replaces the stem that loadPath took from the file, e.g. "francais" even
    // when "FRANCAIS.ini" was matched.
    file.name_ = std::string(name);
    return file;
}

std::string LanguageFile::translation(std::string_view key, std::string_view currentText) const {
    const auto value = document_.value("Translations", key);
    // A key that is present with an empty value yields the empty string, not currentText.
    return value ? *value : std::string(currentText);
}

LanguageExtras languageExtras(std::string_view name) {
    const app::Language& language = app::languageOrOther(name);
    LanguageExtras extras;
    extras.setsYesNoCaptions = language.setsYesNoCaptions;
    extras.okButtonFontSize = language.okButtonFontSize;
    return extras;
}

} // namespace halvane::i18n
