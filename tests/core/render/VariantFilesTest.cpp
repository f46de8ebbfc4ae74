/*
 * Checks how the path of each variant bitmap is built from a row's base path, and that writing a
 * row's variant bitmaps stops at the first file that cannot be written. The second test puts an
 * old file in place for every variant and blocks one variant's path with a folder. It then checks
 * that files written before the failure hold the new bitmap and that those after it keep their old
 * bytes.
 */
#include "core/render/VariantFiles.h"
#include "core/render/FiveBySeven.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

TEST(VariantFiles, NamesFollowTheRowBase) {
    struct Case {
        std::string base;
        ModelVariant variant;
        std::string file;
    };
    // Only the last extension of the base is replaced, whatever its case. "Texte.3_17.bmp" keeps
    // its inner dot, "Text2_0_4.BMP" becomes "Text2_0_4_HD4.bmp", and "odd", which has no
    // extension, just gains "_GB1.bmp".
    for (const Case& c : {Case{"/p/Texte.3_17.bmp", ModelVariant::LD0, "/p/Texte.3_17_LD0.bmp"},
                          Case{"/p/Text2_0_4.BMP", ModelVariant::HD4, "/p/Text2_0_4_HD4.bmp"},
                          Case{"/p/Texte_1_2.bmp", ModelVariant::FP0, "/p/Texte_1_2_FP0.bmp"},
                          Case{"/p/odd", ModelVariant::GB1, "/p/odd_GB1.bmp"}})
        EXPECT_EQ(variantFilePath(c.base, c.variant), std::filesystem::path(c.file));
}

TEST(VariantFiles, WriteErrorEndsThePassAndKeepsLaterFiles) {
    test::TempDir dir;
    const auto base = dir / "Text2.0_1.bmp";
    // Previous files of every variant, then a folder in place of the HD1 file so its write
    // fails.
    for (ModelVariant v : kModelVariants)
        dir.write(variantFilePath(base, v).filename(), "previous");
    std::filesystem::remove(variantFilePath(base, ModelVariant::HD1));
    std::filesystem::create_directory(variantFilePath(base, ModelVariant::HD1));
    std::filesystem::create_directory(variantFilePath(base, ModelVariant::HD1) / "inside");

    const auto row = renderFiveBySevenRow("AB");
    const VariantWriteReport report = writeVariantBitmaps(base, row.variants, BmpDepth::OneBitRed);
    EXPECT_FALSE(report.ok());
    // Four files were written before HD1 failed, so HD1 comes fifth in the write order.
    EXPECT_EQ(report.written, 4u);
    EXPECT_NE(report.error->message.find("HD1"), std::string::npos) << report.error->message;
    for (ModelVariant v : {ModelVariant::LD0, ModelVariant::GB1})
        EXPECT_EQ(readBmpFile(variantFilePath(base, v)).value(),
                  row.variants[static_cast<int>(v)].bitmap);
    for (ModelVariant v : {ModelVariant::HD2, ModelVariant::CF0, ModelVariant::FP0})
        EXPECT_EQ(dir.read(variantFilePath(base, v).filename()), "previous");
}

} // namespace
} // namespace halvane::render
