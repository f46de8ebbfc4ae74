/*
 * Checks that RowFactory turns a chooser position into a row: animations go into the context's
 * normal program, pictures into its special program. A kind or position the catalogue or language
 * does not offer gives an empty result that still holds a value, not a row.
 */
#include "core/editing/RowFactory.h"

#include "core/editing/ProgramFixture.h"

#include <gtest/gtest.h>

namespace halvane::editing {
namespace {

using test::ProgramFixture;

TEST(RowFactory, AnimationAtCataloguePositionFourGetsNameintFive) {
    ProgramFixture f;
    RowFactory factory(*f.context, 2);
    // The test pins catalogue position 4 to nameint 5.
    const auto row = factory.AddListview1({program::chooser_position::kAnimation, 4, {}}).value();
    ASSERT_TRUE(row);
    EXPECT_EQ(f.context->normalProgram.rows[*row].nameint, 5);
    EXPECT_FALSE(factory.AddListview1({program::chooser_position::kAnimation, 99, {}}).value())
        << "outside the catalogue";
}

TEST(RowFactory, PictureKindOnlyWhenTheLanguageOffersIt) {
    ProgramFixture f;
    RowFactory factory(*f.context, 2);
    EXPECT_FALSE(
        factory.AddListview1({program::chooser_position::kPicture, 0, f.folder / "logo.bmp"})
            .value());
    // This replaces the whole language file; the next call sees the new text without rebuilding
    // the factory.
    f.folder.write("language/ENGLISH.ini",
                   "[Translations]\r\nfiletypeForm.ComboBox1Items.6=Picture\r\n");
    const auto row =
        factory.addlistview3({program::chooser_position::kPicture, 0, f.folder / "logo.bmp"})
            .value();
    ASSERT_TRUE(row);
    const program::DisplayItem& item = f.context->specialProgram.rows[*row];
    EXPECT_EQ(item.nameint, 42);
    EXPECT_EQ(item.inspeed, 5);
    EXPECT_EQ(item.dirstr, (f.folder / "logo.bmp").string());
    // The caption joins a number and the language's text for the picture item.
    EXPECT_EQ(f.context->specialProgram.item(*row).caption, "1:Picture");
}

} // namespace
} // namespace halvane::editing
