/*
 * Answers per-variant questions from one table indexed by the ModelVariant value, so kTable's rows
 * must stay in the enum's order. Each row holds the variant's code, its row height, from which the
 * screen width follows as three times it, and its TrueType point sizes. sizeIndex picks among the
 * point sizes by TextSizeClass.
 */
#include "core/render/ModelVariant.h"

#include <cstddef>

namespace halvane::render {
namespace {

struct VariantRow {
    std::string_view code;
    int rowHeight;
    std::array<int, 4> points; // small, medium, large, outline
};

// e.g. HD3 at Large reads points[2] = 24, and its row height of 24 gives a 72-pixel screen.
constexpr std::array<VariantRow, 10> kTable{{
    {"LD0", 16, {10, 12, 16, 16}},
    {"LD1", 16, {9, 10, 12, 11}},
    {"GB0", 16, {10, 12, 16, 16}},
    {"GB1", 16, {9, 10, 12, 11}},
    {"HD1", 24, {12, 16, 20, 19}},
    {"HD2", 24, {10, 12, 14, 13}},
    {"HD3", 24, {16, 20, 24, 24}},
    {"HD4", 24, {10, 12, 16, 16}},
    {"CF0", 16, {10, 12, 16, 16}},
    {"FP0", 16, {9, 10, 12, 11}},
}};

const VariantRow& rowOf(ModelVariant v) {
    return kTable[static_cast<std::size_t>(v)];
}

std::size_t sizeIndex(TextSizeClass size) {
    switch (size) {
    case TextSizeClass::Small:
        return 0;
    case TextSizeClass::Medium:
        return 1;
    case TextSizeClass::Large:
        return 2;
    case TextSizeClass::Outline:
        return 3;
    }
    // Reached only for a value outside the enum, which then reads as Small.
    return 0;
}

} // namespace

std::optional<TextSizeClass> textSizeClassFromFontSize(int fontSize) {
    switch (fontSize) {
    case 9:
        return TextSizeClass::Small;
    case 12:
        return TextSizeClass::Medium;
    case 16:
        return TextSizeClass::Large;
    case 17:
        return TextSizeClass::Outline;
    default:
        return std::nullopt;
    }
}

int sizeCodeOf(TextSizeClass size) {
    // Indexed through sizeIndex, not by the enum's own values (9, 12, 16, 17), which would fall
    // outside the array.
    constexpr std::array<int, 4> codes{96, 128, 144, 160};
    return codes[sizeIndex(size)];
}

std::string_view variantCode(ModelVariant variant) {
    return rowOf(variant).code;
}

std::optional<ModelVariant> variantFromCode(std::string_view code) {
    // A linear search over the codes, exact and case-sensitive; an unknown code gives nothing.
    for (ModelVariant v : kModelVariants)
        if (variantCode(v) == code)
            return v;
    return std::nullopt;
}

bool isHd(ModelVariant variant) {
    // HD is decided by row height alone.
    return rowOf(variant).rowHeight == 24;
}
int rowHeight(ModelVariant variant) {
    return rowOf(variant).rowHeight;
}
int screenWidth(ModelVariant variant) {
    return 3 * rowHeight(variant);
}
int pointSize(ModelVariant variant, TextSizeClass size) {
    return rowOf(variant).points[sizeIndex(size)];
}

} // namespace halvane::render
