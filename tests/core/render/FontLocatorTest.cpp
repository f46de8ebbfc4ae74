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

TEST(FontLocator, GlyphsFarLargerThanTheirCellShowNothing) {
    // The letters of this font are solid boxes 32 em a side, hundreds of pixels at text sizes;
    // its digits are ordinary.
    test::TempDir folder;
    // The source path from the data folder: __FILE__ may be relative to the build folder.
    const std::filesystem::path font =
        std::filesystem::path(HALVANE_SOURCE_DATA_DIR).parent_path() / "tests/core/render" /
        "huge-glyphs.ttf";
    std::filesystem::copy_file(font, folder / "aa.ttf");
    TrueTypeRenderer renderer(locateArialFaces(folder.path()));
    for (const FontRequest font :
         {FontRequest{{}, 12, false}, FontRequest{{true, true, false}, 17, true}}) {
        Bitmap letters(200, 24);
        renderer.drawText(letters, U"AB", 0, 0, font, kPureRed);
        EXPECT_EQ(letters, Bitmap(200, 24)) << font.pointSize;
        EXPECT_GT(renderer.textWidth(U"AB", font), 0) << "the letters keep their advance";
        Bitmap digits(200, 24);
        renderer.drawText(digits, U"24", 0, 0, font, kPureRed);
        EXPECT_NE(digits, Bitmap(200, 24)) << font.pointSize;
    }
}

} // namespace
} // namespace halvane::render
