// The program preview's walk over the committed rows.

#include "core/program/ProgramPreviewCursor.h"

#include "core/program/DisplayProgram.h"

#include <gtest/gtest.h>

namespace halvane::program {
namespace {

// start refuses a program with no rows. next takes the row last shown and the current row count,
// and wraps past the end to 0. It restarts at 0 when that row is gone and gives nothing once
// stopped or when there are no rows.
TEST(ProgramPreviewCursor, WalksTheRowsAndWrapsToTheFirst) {
    ProgramPreviewCursor cursor;
    EXPECT_FALSE(cursor.start(kSpecialProgram, 0)) << "a program without rows does not play";
    EXPECT_FALSE(cursor.running());
    ASSERT_TRUE(cursor.start(kSpecialProgram, 3));
    EXPECT_EQ(cursor.program(), kSpecialProgram);
    EXPECT_EQ(cursor.next(0, 3), 1);
    EXPECT_EQ(cursor.next(1, 3), 2);
    EXPECT_EQ(cursor.next(2, 3), 0);
    EXPECT_EQ(cursor.next(-1, 3), 0) << "no row shown yet: the first";
    EXPECT_EQ(cursor.next(2, 2), 0) << "rows deleted meanwhile: back to the first";
    EXPECT_FALSE(cursor.next(0, 0));
    cursor.stop();
    EXPECT_EQ(cursor.program(), -1);
    EXPECT_FALSE(cursor.next(0, 3));
}

// Before any start, the key targets whatever program is passed in, even -1.
TEST(ProgramPreviewCursor, ThePreviewKeyActsOnTheProgramPlayingElseTheEditedOne) {
    ProgramPreviewCursor cursor;
    EXPECT_EQ(cursor.keyTarget(kNormalProgram), kNormalProgram);
    EXPECT_EQ(cursor.keyTarget(-1), -1);
    ASSERT_TRUE(cursor.start(kSpecialProgram, 2));
    EXPECT_EQ(cursor.keyTarget(kNormalProgram), kSpecialProgram);
}

} // namespace
} // namespace halvane::program
