/*
 * Checks the per-row date window record. A fresh record is non-stop with no windows, and setWindow
 * packs the dialog's numbers as two-digit BCD bytes and copies them into Tanswer behind a flag
 * byte. Clearing, swapping and copying act on whole row entries. The tests also cover the hex text
 * form of the date bytes, the digit-packing helpers, and that row indices outside the record throw
 * std::out_of_range.
 */
#include "core/program/TheDateAndTime.h"

#include <gtest/gtest.h>

namespace halvane::program {
namespace {

TEST(TheDateAndTime, StartsWithoutWindowsAndNonStop) {
    TheDateAndTime record;
    EXPECT_EQ(record.Ctimeflag, 1);
    for (int row = 0; row < kProgramRowSlots; ++row) {
        EXPECT_EQ(record.flag[row], 0);
        EXPECT_EQ(record.Tanswer[row], TanswerBytes{}) << row;
    }
}

TEST(TheDateAndTime, WindowFromTheDialogPacksDigitsAndBuildsTanswer) {
    TheDateAndTime record;
    // The year 2025 is stored as 0x25 because only its last two digits are packed. The marker byte
    // shows that setWindow writes bytes 0 to 9 and never zeroes the tail.
    record.date_time[4][12] = 0x77; // bytes 10..13 are left as they are
    record.setWindow(4, 2025, 3, 14, 2025, 4, 2, 8, 30, 18, 0);

    const DateTimeBytes expected{0x25, 0x03, 0x14, 0x25, 0x04, 0x02, 0x08,
                                 0x30, 0x18, 0x00, 0x00, 0x00, 0x77, 0x00};
    EXPECT_EQ(record.date_time[4], expected);
    EXPECT_EQ(record.flag[4], 1);
    // Tanswer holds the flag byte first, then every date byte shifted by one.
    EXPECT_EQ(record.Tanswer[4][0], 1);
    for (int i = 0; i < kDateTimeByteCount; ++i)
        EXPECT_EQ(record.Tanswer[4][i + 1], expected[i]);
    // The caption gives day/month of the start, then of the end; a row with no window gives an
    // empty prefix.
    EXPECT_EQ(record.captionPrefix(4), "14/3 To 2/4  ");
    EXPECT_EQ(record.captionPrefix(5), "");
}

TEST(TheDateAndTime, ClearingKeepsTheDateBytesButDropsTheFlag) {
    TheDateAndTime record;
    record.setWindow(0, 2026, 12, 24, 2026, 12, 26, 0, 0, 23, 59);
    record.setWindow(7, 2026, 1, 1, 2026, 1, 2, 0, 0, 23, 59);
    // The end index is not cleared: row 7 keeps its flag. Tanswer's first byte drops to 0 while
    // the date bytes after it survive.
    record.clearWindows(0, 7);
    EXPECT_EQ(record.flag[0], 0);
    EXPECT_EQ(record.Tanswer[0][0], 0);
    EXPECT_EQ(record.Tanswer[0][1], 0x26);
    EXPECT_EQ(record.flag[7], 1) << "rows outside the cleared range keep their window";
}

TEST(TheDateAndTime, SwapAndCopyMoveWholeEntries) {
    TheDateAndTime record;
    record.setWindow(3, 2025, 5, 1, 2025, 5, 9, 9, 0, 17, 0);
    record.dates[3] = "01/05/2025";
    record.datee[3] = "09/05/2025";
    record.swapEntries(3, 4);
    EXPECT_EQ(record.flag[3], 0);
    EXPECT_EQ(record.flag[4], 1);
    EXPECT_EQ(record.dates[4], "01/05/2025");
    EXPECT_EQ(record.Tanswer[4][0], 1);

    record.copyEntry(4, 10);
    EXPECT_EQ(record.date_time[10], record.date_time[4]);
    EXPECT_EQ(record.datee[10], "09/05/2025");
    EXPECT_EQ(record.Tanswer[10], record.Tanswer[4]);
}

TEST(TheDateAndTime, HexFormRoundTripsAndRejectsBadText) {
    const DateTimeBytes bytes{0x25, 0x03, 0x14, 0x25, 0x04, 0x02, 0x08,
                              0x30, 0x18, 0x00, 0xAB, 0xCD, 0xEF, 0x01};
    // Output uses upper-case hex, yet lower case is accepted on the way in.
    EXPECT_EQ(dateTimeToHex(bytes), "25031425040208301800ABCDEF01");
    EXPECT_EQ(dateTimeFromHex("25031425040208301800abcdef01"), bytes);
    struct Case {
        const char* text;
    };
    // Refused cases: empty text, 25 digits (odd and short), a non-hex 'G', and 30 digits (one byte
    // too many).
    for (const Case c :
         {Case{""}, Case{"2503142504020830180000000"}, Case{"25031425040208301800ABCDEF0G"},
          Case{"25031425040208301800ABCDEF0100"}}) {
        EXPECT_FALSE(dateTimeFromHex(c.text).has_value()) << c.text;
    }
}

TEST(TheDateAndTime, PackedDigits) {
    EXPECT_EQ(packTwoDigits(17), 0x17);
    EXPECT_EQ(packTwoDigits(0), 0x00);
    EXPECT_EQ(packTwoDigits(99), 0x99);
    // Only the last two decimal digits are kept: 125 packs as 0x25.
    EXPECT_EQ(packTwoDigits(125), 0x25);
    EXPECT_EQ(unpackTwoDigits(0x24), 24);
}

TEST(TheDateAndTime, RowsOutsideTheRecordAreRefused) {
    TheDateAndTime record;
    EXPECT_THROW(record.buildTanswer(45), std::out_of_range);
    EXPECT_THROW(record.copyEntry(-1, 2), std::out_of_range);
}

} // namespace
} // namespace halvane::program
