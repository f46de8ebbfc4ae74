#include "core/animations/AnimationLanguageTexts.h"

#include <fstream>
#include <sstream>

namespace halvane {

namespace {

std::string readWholeFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Language files may come from Windows installations: match the name without regard to case
// when the exact file is missing. Names that would leave the folder are refused.
std::optional<std::filesystem::path> findLanguageFile(const std::filesystem::path &folder,
                                                      std::string_view language) {
    if (language.empty() || language.find_first_of("/\\") != std::string_view::npos ||
        language == "." || language == "..")
        return std::nullopt;
    const std::string wanted = std::string(language) + ".ini";
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / wanted, ec))
        return folder / wanted;
    auto lower = [](std::string s) {
        for (char &c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    const std::string wantedLower = lower(wanted);
    for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
        if (lower(entry.path().filename().string()) == wantedLower)
            return entry.path();
    }
    return std::nullopt;
}

constexpr const char *kBuiltInKindCaptions[] = {"Texte", "Texte 5x7", "Animation",
                                                "Date",  "Heure",     "Température"};

} // namespace

AnimationLanguageTexts::AnimationLanguageTexts(const std::filesystem::path &programFolder,
                                               std::string_view language) {
    if (auto path = findLanguageFile(programFolder / "language", language))
        document_ = IniDocument::parse(readWholeFile(*path));
}

std::optional<std::string> AnimationLanguageTexts::translation(const std::string &key) const {
    return document_.value("Translations", key);
}

std::string AnimationLanguageTexts::animationName(int index) const {
    return translation("filetypeForm.ComboBox2Items." + std::to_string(index)).value_or("");
}

std::optional<std::string> AnimationLanguageTexts::kindCaption(int chooserPosition) const {
    auto text = translation("filetypeForm.ComboBox1Items." + std::to_string(chooserPosition));
    if (text)
        return text;
    if (chooserPosition >= 0 && chooserPosition < 6)
        return kBuiltInKindCaptions[chooserPosition];
    return std::nullopt;
}

std::string AnimationLanguageTexts::outlineSizeCaption() const {
    return translation("tpform.cbb1Items.3").value_or("");
}

} // namespace halvane
