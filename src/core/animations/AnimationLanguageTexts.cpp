/*
 * Looks up texts in section Translations of the language file loaded at construction. A missing
 * key gives an empty string or nothing, never an error.
 */
#include "core/animations/AnimationLanguageTexts.h"

#include "core/i18n/LanguageFiles.h"
#include "core/program/RowKinds.h"

namespace halvane::animations {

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

// The language text wins over the built-in caption. A position with no kind, or a kind with
// neither text, gives nothing.
std::optional<std::string> AnimationLanguageTexts::kindCaption(int chooserPosition) const {
    const program::RowKind* kind = program::rowKindAt(chooserPosition);
    if (!kind)
        return std::nullopt;
    if (auto text = translation(std::string(kind->captionKey)))
        return text;
    if (kind->builtInCaption.empty())
        return std::nullopt;
    return std::string(kind->builtInCaption);
}

std::string AnimationLanguageTexts::outlineSizeCaption() const {
    return translation("tpform.cbb1Items.3").value_or("");
}

} // namespace halvane::animations
