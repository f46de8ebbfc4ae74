#pragma once
// The language folder: one INI file per language, named after the language ("FRANCAIS.ini").
// Language files come from Windows installations too, so their names and extensions are
// matched without regard to case when the exact name is not there.

#include "core/app/IniFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::i18n {

inline constexpr const char* kLanguageFolderName = "language";

// The folder "language" of a program folder.
std::filesystem::path languageFolder(const std::filesystem::path& programFolder);

// True for the base name of a file that sits in the language folder without being a language
// ("Tarvelin", as written or in lower case).
bool isExcludedLanguageName(std::string_view baseName);

// The language names: base names of the ".ini" files of the folder, without "Tarvelin", sorted
// by name (case-insensitively) so the list does not depend on the file system's order. A
// missing folder gives an empty list.
std::vector<std::string> ListLanguages(const std::filesystem::path& languageFolder);

// The file of a language: folder / (name + ".ini"); when that does not exist, a file whose
// name matches without regard to case. A name that would leave the folder ("..", "/", "\")
// gives nothing.
std::optional<std::filesystem::path> languageFilePath(const std::filesystem::path& languageFolder,
                                                      std::string_view name);

// A language file read into memory. A missing file reads as an empty one; problem() then says
// which file could not be read and why (NotFound, Denied, Damaged), so callers can tell the
// user while defaults apply. A file that is not valid UTF-8 is read as Windows-1252, the
// encoding of the language files of Windows installations; problem() then says (as Damaged)
// which file was read so, since its accented letters are wrong when it was meant to be
// something else. A name that cannot name a file is RefusedInput.
class LanguageFile {
  public:
    LanguageFile() = default;
    static LanguageFile load(const std::filesystem::path& languageFolder, std::string_view name);
    static LanguageFile loadPath(const std::filesystem::path& path);

    const app::IniDocument& document() const { return document_; }
    const std::optional<Error>& problem() const { return problem_; }
    // True when the texts were read, in the Windows-1252 fallback (problem() says so).
    bool readAsWindows1252() const { return readAsWindows1252_; }
    const std::string& name() const { return name_; }

    // Section "Translations", read with the caller's current text as default.
    std::string translation(std::string_view key, std::string_view currentText) const;

  private:
    std::string name_;
    app::IniDocument document_;
    std::optional<Error> problem_;
    bool readAsWindows1252_ = false;
};

// What a language gets besides its texts: whether the yes/no captions of the main window's
// choices come from YES_NO, and the font size of the main window's "OK" button.
struct LanguageExtras {
    bool setsYesNoCaptions = false;
    int okButtonFontSize = 8;
};
LanguageExtras languageExtras(std::string_view name);

} // namespace halvane::i18n