#pragma once
// The editor's text renderer on top of the sign-bitmap renderer: TrueType rows and
// five-by-seven rows written as their ten variant files.

#include "core/program/TextRowRenderer.h"

#include <filesystem>
#include <memory>

namespace halvane::render {
class TrueTypeRenderer;
}

namespace halvane::program {

class VariantTextRenderer final : public TextRowRenderer {
  public:
    explicit VariantTextRenderer(std::filesystem::path programFolder);
    ~VariantTextRenderer() override;

    // Set when a sign of family 0, 1 or 3 is in use: the 16-row variants then limit the
    // text to 720 px.
    void setRestrictedFamilyInUse(bool restricted) { restricted_ = restricted; }

    Result<TextRenderOutcome> renderTextRow(DisplayItem& row,
                                            const TextEditorStyle& style) override;

  private:
    std::filesystem::path programFolder_;
    std::unique_ptr<render::TrueTypeRenderer> trueType_;
    bool restricted_ = false;
};

// RestrictedFamilyInUse for one sign family class.
inline bool isRestrictedFamily(int signTypeId) {
    return signTypeId != 2;
}

} // namespace halvane::program