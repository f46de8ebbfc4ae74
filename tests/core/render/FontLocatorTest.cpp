#include "core/render/FontLocator.h"
#include "core/render/TrueTypeRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

TEST(FontLocator, ProgramFolderFontWinsWhateverItsCaseAndSynthesisesStyles) {
    test::TempDir folder;
    const ArialFaces liberation = locateLiberationSans();
    EXPECT_FALSE(liberation.synthesiseStyles);
    EXPECT_NE(liberation.files[0], liberation.files[1]);
    EXPECT_EQ(locateArialFaces(folder.path()).files, liberation.files);

    std::filesystem::copy_file(liberation.files[0], folder / "AA.TTF");
    const ArialFaces own = locateArialFaces(folder.path());
    EXPECT_TRUE(own.synthesiseStyles);
    for (const auto& file : own.files)
        EXPECT_EQ(file, folder / "AA.TTF");

    // Bold and italic made from the one regular file still differ from regular text.
    TrueTypeRenderer renderer(own);
    const std::u32string text = U"Pharmacie";
    const FontRequest regular{{}, 16, false};
    const FontRequest bold{{true, false, false}, 16, false};
    EXPECT_GT(renderer.textWidth(text, bold), renderer.textWidth(text, regular));
    Bitmap upright(200, 24), slanted(200, 24);
    renderer.drawText(upright, text, 0, 0, regular, kPureRed);
    renderer.drawText(slanted, text, 0, 0, FontRequest{{false, true, false}, 16, false}, kPureRed);
    EXPECT_NE(upright, slanted);
}

TEST(FontLocator, DamagedFontFileIsReportedByName) {
    test::TempDir folder;
    folder.write("aa.ttf", "not a font");
    try {
        TrueTypeRenderer renderer(locateArialFaces(folder.path()));
        ADD_FAILURE() << "a damaged aa.ttf was accepted";
    } catch (const FontNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("aa.ttf"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace halvane::render
