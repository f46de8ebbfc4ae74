#pragma once
// The ten model variants a text row is rendered for, always handled in this order (it is also
// the order of the pictures in project files). HD variants have 24-pixel rows and 72-pixel
// screens, the others 16-pixel rows and 48-pixel screens.

#include <array>
#include <optional>
#include <string_view>

namespace halvane::render {

enum class ModelVariant { LD0, LD1, GB0, GB1, HD1, HD2, HD3, HD4, CF0, FP0 };

inline constexpr std::array<ModelVariant, 10> kModelVariants{
    ModelVariant::LD0, ModelVariant::LD1, ModelVariant::GB0, ModelVariant::GB1, ModelVariant::HD1,
    ModelVariant::HD2, ModelVariant::HD3, ModelVariant::HD4, ModelVariant::CF0, ModelVariant::FP0};

// Size classes of a TrueType row (`fontsize`): 9 small, 12 medium, 16 large, 17 outline.
enum class TextSizeClass { Small = 9, Medium = 12, Large = 16, Outline = 17 };
// Maps a stored `fontsize` to its class; nothing for any other value.
std::optional<TextSizeClass> textSizeClassFromFontSize(int fontSize);
// `showlab_1` (`SizeCode`) of a TrueType row: 96, 128, 144 or 160.
int sizeCodeOf(TextSizeClass size);

std::string_view variantCode(ModelVariant variant);
std::optional<ModelVariant> variantFromCode(std::string_view code);

bool isHd(ModelVariant variant);
// Row height H: 24 for HD variants, else 16.
int rowHeight(ModelVariant variant);
// Screen width S = 3H: three square panels side by side.
int screenWidth(ModelVariant variant);
// TrueType point size of the variant for a size class.
int pointSize(ModelVariant variant, TextSizeClass size);

} // namespace halvane::render
