// The typed views of a row's packed columns: each flag changes its own bits only.

#include "core/program/DisplayItem.h"

#include <gtest/gtest.h>

namespace halvane::program {
namespace {

TEST(DisplayItem, InverseAndBoldShareFontboldWithoutTouchingEachOther) {
    DisplayItem row;
    row.setBold(true);
    row.setInverse(true);
    EXPECT_EQ(row.fontbold, 0x11);
    EXPECT_TRUE(row.bold());
    EXPECT_TRUE(row.inverse());
    row.setBold(false);
    EXPECT_EQ(row.fontbold, 0x10);
    row.setBold(true);
    row.setInverse(false);
    EXPECT_EQ(row.fontbold, 0x01);
    // A stored value with other high bits: setting the inverse flag keeps only the style.
    row.fontbold = 0x41;
    EXPECT_FALSE(row.inverse());
    row.setInverse(true);
    EXPECT_EQ(row.fontbold, 0x11);
}

TEST(DisplayItem, CrossOptionAndSizeClassShareShowlab) {
    DisplayItem row;
    row.setSizeClass(3);
    row.setCrossOption(true);
    EXPECT_EQ(row.showlab, 0x31);
    EXPECT_TRUE(row.crossOption());
    EXPECT_EQ(row.sizeClass(), 3);
    row.setSizeClass(4);
    EXPECT_EQ(row.showlab, 0x41);
    row.setCrossOption(false);
    EXPECT_EQ(row.showlab, 0x40);
    row.showlab = 0x32; // a low nibble other than 1 is no cross option
    EXPECT_FALSE(row.crossOption());
}

TEST(DisplayItem, SizesAndStaticFlag) {
    DisplayItem row;
    row.showlab_1 = 0x40;
    EXPECT_EQ(row.clockSize(), ClockSize::Large);
    row.showlab_1 = 0x30;
    EXPECT_EQ(row.clockSize(), ClockSize::Medium);
    EXPECT_FALSE(row.hasOutlineSize());
    row.showlab_1 = kOutlineSizeCode;
    EXPECT_TRUE(row.hasOutlineSize());
    EXPECT_FALSE(row.clockSize());
    row.Check_BB = 1;
    EXPECT_TRUE(row.isStatic());
    row.Check_BB = 2;
    EXPECT_FALSE(row.isStatic());
}

} // namespace
} // namespace halvane::program
