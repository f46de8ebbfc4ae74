#include "core/animations/AnimationLanguageTexts.h"

#include "core/i18n/LanguageFiles.h"

namespace halvane::animations {

namespace {

constexpr const char* kBuiltInKindCaptions[] = {"Texte", "Texte 5x7", "Animation",
                                                "Date",  "Heure",     "Température"};

} // namespace

AnimationLanguageTexts::AnimationLanguageTexts(const std::filesystem::path& programFolder,
                                               std::string_view language) {
    document_ = i18n::LanguageFile::load(i18n::languageFolder(programFolder), language).document();
}

std::optional<std::string> AnimationLanguageTexts::translation(const std::string& key) const {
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

} // namespace halvane::animations