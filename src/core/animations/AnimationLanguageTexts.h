#pragma once
// The texts of the current language file that the catalogue and the row factory use: the
// animation names and the captions of the type chooser's kinds.

#include "core/app/IniFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::animations {

class AnimationLanguageTexts {
  public:
    // Reads language/<language>.ini of the program folder; a missing file gives no texts.
    AnimationLanguageTexts(const std::filesystem::path& programFolder, std::string_view language);
    explicit AnimationLanguageTexts(app::IniDocument document) : document_(std::move(document)) {}

    // "filetypeForm.ComboBox2Items." + index of section Translations; empty when absent.
    std::string animationName(int index) const;
    // Caption of the type chooser entry (0 text .. 5 temperature, 6 picture): the language
    // text, or the built-in caption when the file has none. Entry 6 exists only when the
    // language file provides it.
    std::optional<std::string> kindCaption(int chooserPosition) const;
    // The fourth entry of the text size list ("tpform.cbb1Items.3").
    std::string outlineSizeCaption() const;

  private:
    std::optional<std::string> translation(const std::string& key) const;
    app::IniDocument document_;
};

} // namespace halvane::animations