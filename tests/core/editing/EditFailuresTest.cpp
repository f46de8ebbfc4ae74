// An edit that the outside world makes fail (a row's bitmap that cannot be written) comes back
// as the edit's Error, for the window or the command line to show, and leaves the editor usable.

#include "core/editing/ProgramFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace halvane::editing {
namespace {

using program::TLedProgram;
using test::ProgramFixture;

TEST(EditFailures, ANewTextRowWhoseBitmapCannotBeWrittenIsAnErrorAndNoRow) {
    ProgramFixture f;
    f.editor->selectProgram(program::kNormalProgram);
    // A folder where the row's bitmap must go: no file can replace it, whoever runs the test.
    const std::filesystem::path blocked =
        f.folder / ("Texte.0_" + std::to_string(f.context->TextBitmapCounter + 1) + ".bmp");
    std::filesystem::create_directories(blocked);

    const Result<bool> created = f.editor->createRow(TLedProgram::mbtext);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().file, blocked.string());
    EXPECT_NE(created.error().message.find(blocked.filename().string()), std::string::npos)
        << created.error().message;
    EXPECT_FALSE(f.context->normalProgram.hasPending()) << "the program is left without the row";

    // The next row takes the next file name.
    EXPECT_TRUE(f.editor->createRow(TLedProgram::mbtext).value());
    EXPECT_TRUE(f.editor->commit());
}

TEST(EditFailures, AnEditThatRendersATextRowReturnsTheRenderersError) {
    const Error full = keyedError(ErrorKind::Io, "/full/Texte.0_0_LD0.bmp",
                                  {"TestDiskFull", "the disk of %1 is full"}, {"/full"});
    struct Case {
        const char* edit;
        TLedProgram kind;
        std::function<Result<bool>(ProgramEditor&)> run;
    };
    const std::vector<Case> cases{
        {"text", TLedProgram::mbtext,
         [](ProgramEditor& e) -> Result<bool> {
             Result<TextEntry> entry = e.setText("Garde");
             if (!entry)
                 return entry.error();
             return true;
         }},
        {"style", TLedProgram::mbtext, [](ProgramEditor& e) { return e.setStyle({true}); }},
        {"size", TLedProgram::mbtext, [](ProgramEditor& e) { return e.setTextSizeEntry(1); }},
        {"effect", TLedProgram::mbtext, [](ProgramEditor& e) { return e.setEntryEffect(2); }},
        {"lines", TLedProgram::mbtext2,
         [](ProgramEditor& e) { return e.setFiveBySevenLines("OUVERT", "24"); }},
    };
    for (const Case& c : cases) {
        ProgramFixture f;
        f.editor->selectProgram(program::kNormalProgram);
        ASSERT_TRUE(f.editor->createRow(c.kind).value()) << c.edit;
        f.renderer.failure = full;
        const Result<bool> edited = c.run(*f.editor);
        ASSERT_FALSE(edited.ok()) << c.edit;
        EXPECT_EQ(edited.error(), full) << c.edit;

        // Once the disk has room again the same row renders.
        f.renderer.failure.reset();
        EXPECT_TRUE(c.run(*f.editor).value()) << c.edit;
        EXPECT_TRUE(f.editor->commit()) << c.edit;
    }
}

} // namespace
} // namespace halvane::editing
