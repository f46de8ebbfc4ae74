/*
 * Tests AnimationSelection, the checklist of catalogue entries for one program, against programs
 * built through the fixture's editor. Each test creates rows with createAnimationRow and commit,
 * then opens a selection on the program, which reads back which entries are checked. It then
 * changes checks, sliders or the random-play answer and inspects entries, counts and the shared
 * context. The replace tests pass the selection to editing::replaceAnimationRows and check the
 * committed rows, their order and their captions. Entry indexes are zero-based, one below the
 * catalogue position, so entry 4 is position 5.
 */
#include "core/animations/AnimationSelection.h"
#include "core/editing/AnimationRowReplacement.h"
#include "core/editing/ProgramFixture.h"
#include "core/editing/RowFactory.h"

#include <gtest/gtest.h>

namespace halvane::animations {
namespace {

using editing::RowFactory;
using test::ProgramFixture;

// A program with animation rows at catalogue positions 5 and 9 (entries 4 and 8).
void twoAnimations(ProgramFixture& f, int program) {
    f.editor->selectProgram(program);
    ASSERT_TRUE(f.editor->createAnimationRow(4).value() && f.editor->commit());
    // setSpeedPosition and setStatic act on the row just committed, so only entry 4 carries speed
    // position 4 and the static flag; the row for entry 8 is created afterwards without them.
    ASSERT_TRUE(f.editor->setSpeedPosition(4));
    ASSERT_TRUE(f.editor->setStatic(true));
    ASSERT_TRUE(f.editor->createAnimationRow(8).value() && f.editor->commit());
}

TEST(AnimationSelection, OpeningChecksTheProgramsAnimations) {
    ProgramFixture f;
    twoAnimations(f, program::kNormalProgram);
    AnimationSelection selection(*f.context, program::kNormalProgram);
    EXPECT_EQ(selection.GetCheckedCount(), 2);
    EXPECT_EQ(selection.total(), 2);
    EXPECT_TRUE(selection.entries()[4].checked);
    EXPECT_TRUE(selection.entries()[8].checked);
    ASSERT_TRUE(selection.SelectList(4));
    EXPECT_EQ(selection.speedPosition(), 4);
    EXPECT_FALSE(selection.speedEnabled()) << "a static entry has no speed";
    // Entry 0 has no row in the program, and its sliders report position 3 for both speed and
    // stop.
    ASSERT_TRUE(selection.SelectList(0));
    EXPECT_EQ(selection.speedPosition(), 3);
    EXPECT_EQ(selection.stopPosition(), 3);
}

TEST(AnimationSelection, SpecialProgramLimitAndItsText) {
    ProgramFixture f;
    twoAnimations(f, program::kSpecialProgram);
    AnimationSelection selection(*f.context, program::kSpecialProgram);
    EXPECT_FALSE(selection.IsLockList());
    EXPECT_TRUE(selection.IsNeedUpdate());
    // In the special program the limit is two, and the rows from twoAnimations already meet it, so
    // checking entry 0 is refused and leaves it unchecked; IsCanAppend still reports true.
    EXPECT_EQ(selection.setChecked(0, true), CheckOutcome::RefusedAtLimit);
    EXPECT_FALSE(selection.entries()[0].checked);
    EXPECT_TRUE(selection.IsCanAppend());
    // limitText puts the program's limit, here 2, in place of both numbers of the given text.
    EXPECT_EQ(selection.limitText("At most 15 animations (15)"), "At most 2 animations (2)");
}

TEST(AnimationSelection, SlidersStoreTheTableValues) {
    ProgramFixture f;
    f.editor->selectProgram(program::kNormalProgram);
    AnimationSelection selection(*f.context, program::kNormalProgram);
    ASSERT_TRUE(selection.SelectList(2));
    // Slider positions are stored through a table, not as given: speed position 4 stores inspeed
    // 2, and stop position 2 stores stoptime 3.
    ASSERT_TRUE(selection.setSpeedPosition(4));
    ASSERT_TRUE(selection.setStopPosition(2));
    EXPECT_EQ(selection.entries()[2].data.inspeed, 2);
    EXPECT_EQ(selection.entries()[2].data.stoptime, 3);
    // GetGifSpeed is a static lookup from a speed position: position 1 gives 305 and position 7
    // gives 70.
    EXPECT_EQ(AnimationSelection::GetGifSpeed(1), 305);
    EXPECT_EQ(AnimationSelection::GetGifSpeed(7), 70);
}

TEST(AnimationSelection, RandomQuestionIsAskedOnceAndNeverForTheSpecialProgram) {
    // Catalogue numbers 3, 7, 9 ...; the random group holds 07 and 09.
    ProgramFixture f("RandomList=007,009\r\n");
    f.editor->selectProgram(program::kNormalProgram);
    AnimationSelection selection(*f.context, program::kNormalProgram);
    EXPECT_EQ(selection.setChecked(0, true), CheckOutcome::Done) << "3 is not in the group";
    // Entry 1 is the first checked entry in the random group, so the check returns AskRandomPlay
    // instead of Done, and the caller answers through answerRandomQuestion.
    EXPECT_EQ(selection.setChecked(1, true), CheckOutcome::AskRandomPlay);
    selection.answerRandomQuestion(false);
    // A "no" answer is kept in the shared context as RandomAnswer 2, and later checks read it
    // there, so entry 2 is not asked.
    EXPECT_EQ(f.context->RandomAnswer, 2);
    EXPECT_EQ(selection.setChecked(2, true), CheckOutcome::Done) << "already answered";
    // Unchecking every random entry forgets the answer.
    selection.setChecked(1, false);
    selection.setChecked(2, false);
    EXPECT_EQ(f.context->RandomAnswer, 0);

    f.editor->selectProgram(program::kSpecialProgram);
    AnimationSelection special(*f.context, program::kSpecialProgram);
    // In the special program entry 1 returns Done although it is in the group, so that selection
    // does not ask.
    EXPECT_EQ(special.setChecked(1, true), CheckOutcome::Done);
}

TEST(AnimationSelection, OkReplacesAnimationRowsWithinTheRoomLeft) {
    ProgramFixture f("AniTotal=15\r\n");
    f.editor->selectProgram(program::kNormalProgram);
    for (int i = 0; i < 38; ++i)
        ASSERT_TRUE(f.addRow(program::TLedProgram::mbtime)) << i;
    ASSERT_TRUE(f.editor->createAnimationRow(0).value() && f.editor->commit());
    ASSERT_TRUE(f.editor->createAnimationRow(1).value() && f.editor->commit());
    // 38 time rows, then animation rows for entries 0 and 1, make 40 committed rows.
    ASSERT_EQ(f.context->normalProgram.committedCount(), 40);

    AnimationSelection selection(*f.context, program::kNormalProgram);
    for (int i = 2; i < 10; ++i)
        ASSERT_NE(selection.setChecked(i, true), CheckOutcome::RefusedAtLimit);
    // The two animation rows are removed, the 38 time rows stay first, and checked entries follow
    // in catalogue order. Here the program ends at 44 rows, so only six of the ten checked
    // entries, positions 1 to 6, are written, and 6 is returned.
    const int appended = editing::replaceAnimationRows(*f.editor, selection);
    const program::DisplayProgram& p = f.context->normalProgram;
    EXPECT_EQ(appended, 6);
    ASSERT_EQ(p.committedCount(), 44);
    EXPECT_EQ(p.rows[38].nameint, 1 + 0) << "entry 0 stays checked";
    EXPECT_EQ(p.rows[39].nameint, 2);
    EXPECT_EQ(p.rows[40].nameint, 3) << "then the checked entries in catalogue order";
    EXPECT_EQ(p.rows[43].nameint, 6);
    // A caption is the one-based row number, a colon and the catalogue name: row index 40 gets
    // "41:" followed by the name at position 3.
    EXPECT_EQ(p.item(40).caption, "41:" + f.context->animationCatalogue.nameAt(3));
    EXPECT_EQ(p.rows[43].GBHDarray, 2);
    // After the replacement the editor's current row is 0.
    EXPECT_EQ(f.editor->currentRow(), 0);
}

// A catalogue of 150 animations; the dialog shows its first 101 positions.
void longCatalogue(ProgramFixture& f) {
    AnimationCatalogue& catalogue = f.context->animationCatalogue;
    catalogue.numbers.clear();
    catalogue.names.clear();
    for (int n = 1; n <= 150; ++n) {
        catalogue.numbers.push_back(n);
        catalogue.names.push_back("Animation " + std::to_string(n));
    }
}

TEST(AnimationSelection, OkKeepsTheRowsTheDialogDoesNotList) {
    ProgramFixture f;
    ASSERT_TRUE(f.context->settings.setInt("system", "AniTotal", 4));
    longCatalogue(f);
    f.folder.write("language/ENGLISH.ini",
                   "[Translations]\r\nfiletypeForm.ComboBox1Items.4=Time\r\n"
                   "filetypeForm.ComboBox1Items.6=Picture\r\n");
    f.editor->selectProgram(program::kNormalProgram);
    // Position 120 lies past the positions the dialog lists, so this row cannot become an entry.
    ASSERT_TRUE(f.editor->createAnimationRow(119).value() && f.editor->commit()); // position 120
    ASSERT_TRUE(f.editor->createAnimationRow(4).value() && f.editor->commit());   // position 5
    ASSERT_TRUE(f.editor->setSpeedPosition(4));
    // RowFactory adds the picture row as pending, and commitPending makes it committed before the
    // time row is appended after it.
    RowFactory factory(*f.context, 2);
    ASSERT_TRUE(
        factory.AddListview1({program::chooser_position::kPicture, 0, f.folder / "logo.bmp"})
            .value());
    program::DisplayProgram& p = f.context->normalProgram;
    ASSERT_TRUE(p.commitPending());
    ASSERT_TRUE(f.addRow(program::TLedProgram::mbtime));
    // The picture row's nameint holds its kind code, which the selection must not read as a
    // catalogue number.
    ASSERT_EQ(p.rows[2].nameint, program::kind_code::kPicture);
    // Copies taken before the selection opens, compared after the replacement to show which rows
    // are left exactly as they were.
    const program::DisplayItem farAnimation = p.rows[0];
    const program::DisplayItem animation = p.rows[1];
    const program::DisplayItem picture = p.rows[2];
    const program::DisplayItem time = p.rows[3];

    AnimationSelection selection(*f.context, program::kNormalProgram);
    EXPECT_EQ(selection.GetCheckedCount(), 1) << "only position 5 is an entry of the dialog";
    EXPECT_TRUE(selection.entries()[4].checked);
    EXPECT_FALSE(selection.entries()[41].checked) << "the picture row is not animation 42";
    // Two rows stay outside the list. With one checked entry, 1 + 2 + entry 0 reaches the limit of
    // 4, and entry 1 would make 5.
    EXPECT_EQ(selection.keptRows(), 2);
    // The kept rows stay in the program, so they take their share of the limit of 4.
    EXPECT_EQ(selection.setChecked(0, true), CheckOutcome::Done);
    EXPECT_EQ(selection.setChecked(1, true), CheckOutcome::RefusedAtLimit);
    selection.setChecked(0, false);

    // Only the listed animation is rewritten, so 1 is returned. The kept rows move up in their own
    // order, and the animation row comes back last.
    EXPECT_EQ(editing::replaceAnimationRows(*f.editor, selection), 1);
    ASSERT_EQ(p.committedCount(), 4);
    EXPECT_EQ(p.rows[0], farAnimation);
    EXPECT_EQ(p.rows[1], picture);
    EXPECT_EQ(p.rows[2], time);
    EXPECT_EQ(p.rows[3], animation) << "the listed animation comes back with its settings";
    // Captions are renumbered from the new row order. The picture's text comes from the
    // ENGLISH.ini written above.
    EXPECT_EQ(p.item(0).caption, "1:Animation 120");
    EXPECT_EQ(p.item(1).caption, "2:Picture");
    EXPECT_EQ(p.item(3).caption, "4:Animation 5");
}

TEST(AnimationSelection, AnAnimationAtPositionFortyTwoIsListed) {
    ProgramFixture f;
    longCatalogue(f);
    f.editor->selectProgram(program::kNormalProgram);
    // Unlike the picture row above, an animation row at position 42 is a checked entry of the
    // dialog and is not kept aside.
    ASSERT_TRUE(f.editor->createAnimationRow(41).value() && f.editor->commit());
    AnimationSelection selection(*f.context, program::kNormalProgram);
    EXPECT_TRUE(selection.entries()[41].checked);
    EXPECT_EQ(selection.keptRows(), 0);
    selection.setChecked(41, false);
    // Nothing is checked and no rows are kept, so the replacement writes nothing and leaves the
    // program empty.
    EXPECT_EQ(editing::replaceAnimationRows(*f.editor, selection), 0);
    EXPECT_EQ(f.context->normalProgram.committedCount(), 0);
}

TEST(AnimationSelection, RandomAnswerIsForgottenEvenWhenTheLimitRefuses) {
    // Entries 4 and 8 are checked and the limit of 2 is reached; nothing is in the random group.
    ProgramFixture f;
    ASSERT_TRUE(f.context->settings.setInt("system", "AniTotal", 2));
    twoAnimations(f, program::kNormalProgram);
    AnimationSelection selection(*f.context, program::kNormalProgram);
    // Set by hand, as if the question had already been answered.
    f.context->RandomAnswer = 1;
    // Even though the limit refuses the check, the random group is still evaluated. No checked
    // entry belongs to it, so the answer returns to 0.
    EXPECT_EQ(selection.setChecked(0, true), CheckOutcome::RefusedAtLimit);
    EXPECT_EQ(f.context->RandomAnswer, 0);
}

} // namespace
} // namespace halvane::animations
