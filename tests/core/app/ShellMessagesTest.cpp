/*
 * Checks shellActionOf, which maps a text sent to the running instance onto a ShellAction,
 * together with faqDocumentPath and isHistoryStartParameter. The table spells out the matching
 * rules. ProgramShow must match exactly. Every CurrenShow occurrence is removed, and the rest,
 * spaces aside, picks a run button for 0 or 1, only shows history for 7 and is ignored otherwise.
 * CurrenShow is checked before HistoryShow, which matches anywhere in the text but only with its
 * exact case.
 */
#include "core/app/ShellMessages.h"

#include <gtest/gtest.h>

namespace halvane::app {
namespace {

TEST(ShellMessages, TextsHandedToTheRunningInstance) {
    const struct {
        const char* text;
        ShellAction action;
    } cases[] = {
        {"ProgramShow", ShellAction::HistoryRunButton1},
        {"ProgramShow ", ShellAction::Ignore}, // only the exact text
        {"CurrenShow0", ShellAction::HistoryRunButton2},
        {"CurrenShow1", ShellAction::HistoryRunButton3},
        {"CurrenShow 1", ShellAction::HistoryRunButton3},
        {"CurrenShow7", ShellAction::HistoryShowOnly},
        {"CurrenShowx", ShellAction::Ignore},
        {"CurrenShow", ShellAction::Ignore},
        {"1CurrenShow", ShellAction::HistoryRunButton3}, // every occurrence removed
        {"CurrenShowCurrenShow0", ShellAction::HistoryRunButton2},
        {"CurrenShow HistoryShow", ShellAction::Ignore}, // CurrenShow wins
        {"HistoryShow", ShellAction::HistoryBringToFront},
        {"please HistoryShow now", ShellAction::HistoryBringToFront},
        {"", ShellAction::Ignore},
        {"historyshow", ShellAction::Ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shellActionOf(c.text), c.action) << '"' << c.text << '"';
}

TEST(ShellMessages, FaqDocumentOfEachLanguage) {
    // Only the four upper-case language names give a FAQ PDF under FAQ/; any other name, lower
    // case included, gives an empty result.
    EXPECT_EQ(faqDocumentPath("FRANCAIS"), std::filesystem::path("FAQ/FAQ_fr.pdf"));
    EXPECT_EQ(faqDocumentPath("ENGLISH"), std::filesystem::path("FAQ/FAQ_en.pdf"));
    EXPECT_EQ(faqDocumentPath("NEDERLANDS"), std::filesystem::path("FAQ/FAQ_hol.pdf"));
    EXPECT_EQ(faqDocumentPath("ITALIANO"), std::filesystem::path("FAQ/FAQ_it.pdf"));
    EXPECT_FALSE(faqDocumentPath("Chinese"));
    EXPECT_FALSE(faqDocumentPath("francais"));
    EXPECT_TRUE(isHistoryStartParameter("HistoryShow"));
    EXPECT_FALSE(isHistoryStartParameter("historyshow"));
}

} // namespace
} // namespace halvane::app
