/*
 * Checks how the Arial faces are found and opened. An aa.ttf in the given folder is matched
 * whatever its letter case, and an empty folder yields the Liberation Sans files instead.
 * TrueTypeRenderer::open then loads the chosen faces: a damaged file is reported by its kind, path
 * and name, and glyphs far larger than their cell draw nothing while keeping their advance.
 */
#include "core/render/FontLocator.h"
#include "core/render/TrueTypeRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

TEST(FontLocator, ProgramFolderFontWinsWhateverItsCaseAndSynthesisesStyles) {
    test::TempDir folder;
    // Liberation Sans has separate regular and bold files, so its styles need no synthesis.
    const ArialFaces liberation = locateLiberationSans().value();
    EXPECT_FALSE(liberation.synthesiseStyles);
    EXPECT_NE(liberation.files[0], liberation.files[1]);
    // With no font in the folder, the located faces are exactly the Liberation Sans ones.
    EXPECT_EQ(locateArialFaces(folder.path())->files, liberation.files);

    // The upper-case name still matches. This single regular file then serves every face, which is
    // why the styles must be synthesised.
    std::filesystem::copy_file(liberation.files[0], folder / "AA.TTF");
    const ArialFaces own = locateArialFaces(folder.path()).value();
    EXPECT_TRUE(own.synthesiseStyles);
    for (const auto& file : own.files)
        EXPECT_EQ(file, folder / "AA.TTF");

    // Bold and italic made from the one regular file still differ from regular text.
    const auto opened = TrueTypeRenderer::open(own);
    ASSERT_TRUE(opened);
    TrueTypeRenderer& renderer = **opened;
    const std::u32string text = U"Pharmacie";
    // A FontRequest holds the style flags (bold, italic, underline), the point size and the
    // outline flag.
    const FontRequest regular{{}, 16, false};
    const FontRequest bold{{true, false, false}, 16, false};
    // Synthesised bold must widen the text, or it would be drawn the same as regular.
    EXPECT_GT(renderer.textWidth(text, bold), renderer.textWidth(text, regular));
    Bitmap upright(200, 24), slanted(200, 24);
    renderer.drawText(upright, text, 0, 0, regular, kPureRed);
    renderer.drawText(slanted, text, 0, 0, FontRequest{{false, true, false}, 16, false}, kPureRed);
    EXPECT_NE(upright, slanted);
}

TEST(FontLocator, DamagedFontFileIsReportedByName) {
    test::TempDir folder;
    // Text that no font parser can read is stored under the lower-case name the locator looks for.
    folder.write("aa.ttf", "not a font");
    const auto opened = TrueTypeRenderer::open(locateArialFaces(folder.path()).value());
    ASSERT_FALSE(opened) << "a damaged aa.ttf was accepted";
    EXPECT_EQ(opened.error().kind, ErrorKind::Damaged);
    EXPECT_EQ(opened.error().file, (folder / "aa.ttf").string());
    EXPECT_NE(opened.error().message.find("aa.ttf"), std::string::npos) << opened.error().message;
}

TEST(FontLocator, GlyphsFarLargerThanTheirCellShowNothing) {
    // The letters of this font are solid boxes 32 em a side, hundreds of pixels at text sizes;
    // its digits are ordinary.
    test::TempDir folder;
    // Found from the source tree, whatever folder the test runs in.
    std::filesystem::copy_file(std::filesystem::path(HALVANE_SOURCE_DATA_DIR).parent_path() /
                                   "tests/core/render/huge-glyphs.ttf",
                               folder / "aa.ttf");
    const auto opened = TrueTypeRenderer::open(locateArialFaces(folder.path()).value());
    ASSERT_TRUE(opened);
    TrueTypeRenderer& renderer = **opened;
    // Plain 12 pt and a bold italic 17 pt outline request, so synthesis and outlining also meet
    // the oversized glyphs.
    for (const FontRequest font :
         {FontRequest{{}, 12, false}, FontRequest{{true, true, false}, 17, true}}) {
        Bitmap letters(200, 24);
        renderer.drawText(letters, U"AB", 0, 0, font, kPureRed);
        EXPECT_EQ(letters, Bitmap(200, 24)) << font.pointSize;
        // An empty drawing must still leave the advance, so the layout of the text does not
        // change.
        EXPECT_GT(renderer.textWidth(U"AB", font), 0) << "the letters keep their advance";
        Bitmap digits(200, 24);
        renderer.drawText(digits, U"24", 0, 0, font, kPureRed);
        EXPECT_NE(digits, Bitmap(200, 24)) << font.pointSize;
    }
}

} // namespace
} // namespace halvane::render
