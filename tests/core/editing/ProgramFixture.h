/*
 * Builds a test world in a temporary folder: a settings file with an animation list, an English
 * language file, a clock fixed at one local time, an application context over both, a filled
 * animation catalogue and a program editor whose text rows go to a recording renderer. The members
 * are built in their declared order, so the context finds the folder and clock ready and the
 * editor finds the context and renderer; they are destroyed in reverse, so the editor goes before
 * the context it refers to. PrintTo lets failed comparisons of display rows print their fields.
 */
#pragma once
// A program folder with a settings file and a language file, and an editor over it.

#include "core/editing/ProgramEditor.h"
#include "core/services/AppContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace halvane::program {
// Google Test finds this overload by argument-dependent lookup in DisplayItem's namespace; the int
// casts make each field print as a number even where its type is a character type.
inline void PrintTo(const DisplayItem& r, std::ostream* os) {
    *os << "{in " << int(r.inmodeint) << " out " << int(r.outmodeint) << " speed " << int(r.inspeed)
        << " stop " << int(r.stoptime) << " outspeed " << int(r.outspeed) << " name "
        << int(r.nameint) << " showlab " << int(r.showlab) << " showlab_1 " << int(r.showlab_1)
        << " static " << int(r.Check_BB) << " text '" << r.datastring << "' dir '" << r.dirstr
        << "' italic " << r.fontItalic << " bold " << r.fontbold << " underline " << r.fontunderline
        << " size " << r.fontsize << " 5x7 " << r.Font5x7 << " family " << r.GBHDarray << "}";
}
} // namespace halvane::program
namespace halvane::test {

// Records every rendering; a text longer than maxLength bytes must be shortened to its
// longest prefix of whole characters within maxLength bytes. With a failure set, every
// rendering fails with it, as on a full disk.
class RecordingRenderer final : public program::TextRowRenderer {
  public:
    // A limit in bytes, not characters.
    std::size_t maxLength = 1000;
    // Counts every call, including those that return the set failure.
    int passes = 0;
    std::optional<Error> failure;
    Result<program::TextRenderOutcome>
    renderTextRow(program::DisplayItem& row, const program::TextEditorStyle& style) override {
        ++passes;
        if (failure)
            return *failure;
        // Example: maxLength 4 and a 5-byte text "abc" followed by a two-byte letter: byte 4 is a
        // continuation byte (top bits 10), so end steps back to 3, the letter's lead byte, and
        // "abc" is returned; indexing at end is in range because the text is longer than
        // maxLength.
        if (row.datastring.size() > maxLength) {
            std::size_t end = maxLength;
            while (end > 0 && (static_cast<unsigned char>(row.datastring[end]) & 0xC0) == 0x80)
                --end;
            return program::TextRenderOutcome{program::TextRenderStatus::MustShorten,
                                              row.datastring.substr(0, end)};
        }
        // Only the low four bits of fontbold carry the bold flag here; the high four bits are kept
        // as they were.
        row.fontbold = (row.fontbold & 0xF0) | (style.bold ? 1 : 0);
        row.fontItalic = style.italic ? 1 : 0;
        row.fontunderline = style.underline ? 1 : 0;
        // Only a text that fits gets the style written into the row; a shortened one leaves the
        // row untouched.
        return program::TextRenderOutcome{};
    }
};

class ProgramFixture {
  public:
    // The extra text is appended after the empty SpecilList line, so keys without a section header
    // of their own land in [AnimationList].
    explicit ProgramFixture(const std::string& extraSettings = "") {
        folder.write("tiaoping.ini", "[system]\r\nAniTotal=15\r\nSpeAniTotal=2\r\n"
                                     "[Language]\r\nLanguage=ENGLISH\r\n"
                                     "[AnimationList]\r\nLDList=3,7,9,11,12,13,14,15,16,17,18,"
                                     "19,20,21,22,23,24\r\nSpecilList=\r\n" +
                                         extraSettings);
        folder.write("language/ENGLISH.ini",
                     "[Translations]\r\nfiletypeForm.ComboBox1Items.3=Date\r\n"
                     "filetypeForm.ComboBox1Items.4=Time\r\n"
                     "filetypeForm.ComboBox1Items.5=Temperature\r\n"
                     "filetypeForm.ComboBox2Items.0=Heart\r\n"
                     "filetypeForm.ComboBox2Items.1=Cross\r\n");
        clock.setLocal(app::LocalTime{2026, 12, 16, 22, 0, 0, 3});
        context = std::make_unique<services::AppContext>(folder.path(), clock);
        // A failed load is recorded but construction goes on, so a test can still report what
        // followed.
        EXPECT_TRUE(GetAnimationList(context->animationCatalogue, context->settings, folder.path(),
                                     2, false));
        editor = std::make_unique<editing::ProgramEditor>(*context, renderer);
        // The same sign type, 2, that the catalogue was loaded for.
        editor->setSignTypeId(2);
    }

    // Creates and commits one row of a kind in the active program.
    bool addRow(program::TLedProgram kind) {
        // The commit runs only when createRow reports a row, by short-circuit.
        return editor->createRow(kind).value() && editor->commit();
    }

    TempDir folder;
    app::VirtualClock clock;
    RecordingRenderer renderer;
    std::unique_ptr<services::AppContext> context;
    std::unique_ptr<editing::ProgramEditor> editor;
};

} // namespace halvane::test
