// The one table of row kinds: every editor kind has its row, positions and codes are unique,
// and every way in (position, code, editor kind, name) finds the same row.

#include "core/program/RowKinds.h"

#include <gtest/gtest.h>

#include <set>

namespace halvane::program {
namespace {

const TLedProgram kEditorKinds[] = {TLedProgram::mbAnimination, TLedProgram::mbtime,
                                    TLedProgram::mbdate,        TLedProgram::mbtemp,
                                    TLedProgram::mbtext,        TLedProgram::mbtext2};

TEST(RowKinds, EveryWayInFindsTheSameRow) {
    std::set<int> positions;
    std::set<int> codes;
    for (const RowKind& kind : rowKinds()) {
        SCOPED_TRACE(std::string(kind.name));
        EXPECT_TRUE(positions.insert(kind.chooserPosition).second);
        EXPECT_EQ(rowKindAt(kind.chooserPosition), &kind);
        EXPECT_EQ(rowKindNamed(kind.name), &kind);
        if (kind.code != 0) {
            EXPECT_TRUE(codes.insert(kind.code).second);
        }
        if (kind.code != 0 && !isAnimationCode(kind.code)) {
            EXPECT_EQ(rowKindOfCode(kind.code), &kind);
        }
        if (kind.editorKind) {
            EXPECT_EQ(&rowKindOf(*kind.editorKind), &kind);
        }
    }
    // The chooser's entries follow each other from 0.
    EXPECT_EQ(*positions.begin(), 0);
    EXPECT_EQ(*positions.rbegin(), static_cast<int>(rowKinds().size()) - 1);
    for (TLedProgram kind : kEditorKinds)
        EXPECT_EQ(rowKindOf(kind).editorKind, kind);
    EXPECT_EQ(rowKindAt(-1), nullptr);
    EXPECT_EQ(rowKindAt(static_cast<int>(rowKinds().size())), nullptr);
    EXPECT_EQ(rowKindNamed("banner"), nullptr);
}

TEST(RowKinds, WhatEachKindIs) {
    struct Case {
        std::uint8_t code;
        const char* name;
        bool bitmaps;
        std::optional<render::ClockFrameKind> clock;
        bool fiveBySeven;
    } cases[] = {
        {241, "text", true, std::nullopt, false},
        {246, "five_by_seven", true, std::nullopt, true},
        {238, "date", false, render::ClockFrameKind::Date, false},
        {239, "time", false, render::ClockFrameKind::Time, false},
        {240, "temperature", false, render::ClockFrameKind::Temperature, false},
        {7, "animation", false, std::nullopt, false},
        // The picture kind's code lies among the animations: its rows are edited as such.
        {42, "animation", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        const RowKind* kind = rowKindOfCode(c.code);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->name, c.name);
        EXPECT_EQ(kind->hasBitmaps, c.bitmaps);
        EXPECT_EQ(isTextCode(c.code), c.bitmaps);
        EXPECT_EQ(kind->clockFrame, c.clock);
        EXPECT_EQ(isClockCode(c.code), c.clock.has_value());
        EXPECT_EQ(kind->fiveBySeven, c.fiveBySeven);
    }
    for (int code : {0, 201, 237, 242, 245, 247, 255})
        EXPECT_EQ(rowKindOfCode(static_cast<std::uint8_t>(code)), nullptr) << code;
}

TEST(RowKinds, CaptionsAndNamesForTheChooserAndTheCommandLine) {
    EXPECT_EQ(rowKindOf(TLedProgram::mbtime).captionKey, "filetypeForm.ComboBox1Items.4");
    EXPECT_EQ(rowKindOf(TLedProgram::mbtemp).builtInCaption, "Température");
    // The picture kind is offered only when the language names it.
    EXPECT_TRUE(rowKindNamed("picture")->builtInCaption.empty());
    EXPECT_FALSE(kindFromName("picture"));
    EXPECT_EQ(editorKindNames(), "text, five_by_seven, animation, date, time, temperature");
    EXPECT_EQ(kindFromName("five_by_seven"), TLedProgram::mbtext2);
}

} // namespace
} // namespace halvane::program
