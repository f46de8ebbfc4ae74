/*
 * Exercises ProgramEditor over the shared context of a ProgramFixture. The tests cover the row
 * limits of each program, the defaults and encodings of each row kind, and text entry fitted to
 * the renderer. They also cover moving, deleting and clearing rows, together with the date windows
 * and flags that belong to row positions. The usual order is selectProgram, then createRow, which
 * leaves a pending row, then edits, then commit. Texts are also saved with SaveNewDATA and
 * reopened with OpenNewDATA, and PassCountingRenderer wraps VariantTextRenderer to count rendering
 * passes.
 */
#include "ProgramFixture.h"

#include "core/program/Captions.h"
#include "core/program/ProjectFiles.h"
#include "core/program/TextBitmapFiles.h"
#include "core/program/VariantTextRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace halvane::program {
namespace {

using test::ProgramFixture;

TEST(ProgramEditor, NormalProgramCommitsFortyFourRowsAndNoMore) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    for (int i = 0; i < 44; ++i)
        ASSERT_TRUE(f.addRow(TLedProgram::mbtime)) << i;
    // With 44 rows committed, a 45th is refused: createRow yields false and leaves no pending row,
    // so the working and committed counts both stay at 44.
    EXPECT_FALSE(f.editor->createRow(TLedProgram::mbtime).value());
    EXPECT_FALSE(f.editor->commit());
    EXPECT_EQ(f.context->normalProgram.committedCount(), 44);
    EXPECT_EQ(f.context->normalProgram.workingCount(), 44);
}

TEST(ProgramEditor, SpecialProgramRefusesTheSeventhCommit) {
    ProgramFixture f;
    f.editor->selectProgram(kSpecialProgram);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(f.addRow(TLedProgram::mbdate)) << i;
    // In the special program createRow still accepts a seventh row; the limit of six is applied
    // only at commit.
    ASSERT_TRUE(f.editor->createRow(TLedProgram::mbdate).value())
        << "the factory does not limit it";
    EXPECT_FALSE(f.editor->commit());
    EXPECT_EQ(f.context->specialProgram.committedCount(), 6);
}

TEST(ProgramEditor, AnimationLimitsCountOnlyTheActiveProgram) {
    ProgramFixture f;
    f.editor->selectProgram(kSpecialProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbAnimination));
    ASSERT_TRUE(f.editor->createAnimationRow(1).value() && f.editor->commit());
    // The animation row from addRow and the one just committed reach the special program's limit
    // of two; the refused row leaves nothing pending.
    EXPECT_FALSE(f.editor->createAnimationRow(2).value()) << "SpeAniTotal = 2";
    EXPECT_FALSE(f.editor->hasPending());
    EXPECT_EQ(f.context->normalProgram.committedCount(), 0);

    f.editor->selectProgram(kNormalProgram);
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(f.editor->createAnimationRow(i % 3).value() && f.editor->commit());
    EXPECT_FALSE(f.editor->createAnimationRow(0).value()) << "AniTotal = 15";
}

TEST(ProgramEditor, PressingAKindTwiceLeavesOnePendingRow) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbdate));
    ASSERT_TRUE(f.editor->createRow(TLedProgram::mbtime).value());
    // Creating a row while one is pending replaces the pending row, so the program holds one
    // committed row plus one pending row, shown at position 2 as "2:Time".
    ASSERT_TRUE(f.editor->createRow(TLedProgram::mbtime).value());
    const DisplayProgram& p = f.context->normalProgram;
    EXPECT_EQ(p.workingCount(), 2);
    EXPECT_EQ(p.committedCount(), 1);
    EXPECT_EQ(p.item(1).caption, "2:Time");

    // Selecting a committed row discards the pending one; OK then has nothing to commit.
    ASSERT_TRUE(f.editor->selectRow(0));
    EXPECT_FALSE(f.editor->hasPending());
    EXPECT_EQ(p.workingCount(), 1);
    EXPECT_FALSE(f.editor->commit());
}

TEST(ProgramEditor, NewRowsGetTheDefaultsOfTheirKind) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    struct Case {
        TLedProgram kind;
        int nameint, inmode, outmode, inspeed, stoptime, outspeed, showlab, showlab_1, fontbold,
            fontsize;
        const char* text;
    } cases[] = {
        {TLedProgram::mbtext, 241, 3, 3, 3, 5, 5, 1, 0x60, 0, 9, ""},
        {TLedProgram::mbtext2, 246, 1, 1, 3, 5, 5, 1, -1, 0, -1, " "},
        {TLedProgram::mbAnimination, 1, 0, 0, 3, 5, 5, 0, -1, 0, -1, "Heart"},
        {TLedProgram::mbdate, 238, 3, 0, 3, 5, 1, 0x31, 0x30, 0x10, 12, "16/12/2026"},
        {TLedProgram::mbtime, 239, 1, 1, 3, 5, 5, 0x31, 0x30, 0x10, 12, "12:30"},
        {TLedProgram::mbtemp, 240, 1, 1, 3, 5, 5, 0x31, 0x30, 0x10, 12, "25°C "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.addRow(c.kind)) << kindName(c.kind);
        const DisplayItem& row = f.editor->currentItem();
        SCOPED_TRACE(std::string(kindName(c.kind)));
        EXPECT_EQ(row.nameint, c.nameint);
        EXPECT_EQ(row.inmodeint, c.inmode);
        EXPECT_EQ(row.outmodeint, c.outmode);
        EXPECT_EQ(row.inspeed, c.inspeed);
        EXPECT_EQ(row.stoptime, c.stoptime);
        EXPECT_EQ(row.outspeed, c.outspeed);
        EXPECT_EQ(row.showlab, c.showlab);
        // A value of -1 in the table means that field is not checked for that kind.
        if (c.showlab_1 >= 0) {
            EXPECT_EQ(row.showlab_1, c.showlab_1);
        }
        if (c.fontsize >= 0) {
            EXPECT_EQ(row.fontsize, c.fontsize);
        }
        EXPECT_EQ(row.fontbold, c.fontbold);
        // Every kind starts with Check_BB 0, GBHDarray 2 and its row checked.
        EXPECT_EQ(row.Check_BB, 0);
        EXPECT_EQ(row.GBHDarray, 2);
        EXPECT_EQ(row.datastring, c.text);
        EXPECT_TRUE(f.context->normalProgram.item(f.editor->currentRow()).checked);
    }
}

TEST(ProgramEditor, TextRowsGetNumberedBaseFilesAndLabels) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtime));
    ASSERT_TRUE(f.addRow(TLedProgram::mbdate));
    ASSERT_TRUE(f.addRow(TLedProgram::mbtext));
    const DisplayProgram& p = f.context->normalProgram;
    EXPECT_EQ(p.item(2).caption, "3:Texte.2");
    EXPECT_EQ(f.context->TextBitmapCounter, 0) << "the counter goes from -1 to 0";
    // The base file name comes from the row index, 2, and the counter value, 0, and the file is
    // written when the row is created.
    const std::filesystem::path base = f.folder / "Texte.2_0.bmp";
    EXPECT_EQ(p.rows[2].dirstr, base.string());
    std::ifstream in(base, std::ios::binary);
    ASSERT_TRUE(in) << "the black base bitmap exists before the first rendering";

    f.editor->selectProgram(kSpecialProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtext2));
    EXPECT_EQ(f.context->specialProgram.item(0).caption, "1:Text2_0");
    EXPECT_EQ(f.context->TextBitmapCounter, 1) << "one counter for the whole application";
}

TEST(ProgramEditor, FiveBySevenIsOfferedOnlyAboveFamilyOne) {
    ProgramFixture f;
    // Sign type 1 refuses five-by-seven rows; after switching to sign type 3 the same request is
    // accepted.
    f.editor->setSignTypeId(1);
    f.editor->selectProgram(kNormalProgram);
    EXPECT_FALSE(f.editor->createRow(TLedProgram::mbtext2).value());
    f.editor->setSignTypeId(3);
    EXPECT_TRUE(f.editor->createRow(TLedProgram::mbtext2).value());
}

TEST(ProgramEditor, PropertyEditsFollowTheEncodings) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtime));
    // Effect position 16 is stored as code 18 in both inmodeint and outmodeint, while the panel
    // keeps the list position 16.
    ASSERT_TRUE(f.editor->setEntryEffect(16).value());
    EXPECT_EQ(f.editor->currentItem().inmodeint, 18);
    EXPECT_EQ(f.editor->currentItem().outmodeint, 18);
    EXPECT_EQ(f.editor->panel().effectPosition, 16);
    // Speed positions run opposite to the stored speed: position 1 stores 7 and position 5 stores
    // 1, and position 6 is refused below.
    ASSERT_TRUE(f.editor->setSpeedPosition(1));
    EXPECT_EQ(f.editor->currentItem().inspeed, 7);
    ASSERT_TRUE(f.editor->setSpeedPosition(5));
    EXPECT_EQ(f.editor->currentItem().inspeed, 1);
    // Clearing the cross takes showlab from the default 0x31 to 0x30: the low bit changes and the
    // 0x30 size class stays.
    ASSERT_TRUE(f.editor->setCross(false));
    EXPECT_EQ(f.editor->currentItem().showlab, 0x30) << "the size class is kept";
    ASSERT_TRUE(f.editor->setClockSize(ClockSize::Large));
    EXPECT_EQ(f.editor->currentItem().showlab, 0x40);
    EXPECT_EQ(f.editor->currentItem().fontsize, 16);
    EXPECT_FALSE(f.editor->panel().effectEnabled) << "large size disables the effect list";
    EXPECT_FALSE(f.editor->setPausePosition(2)) << "and the pause";
    EXPECT_FALSE(f.editor->setStatic(true)) << "time rows have no static option";
    EXPECT_FALSE(f.editor->setSpeedPosition(6));
}

TEST(ProgramEditor, InverseKeepsTheBoldNibble) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtext));
    // Bold alone stores 1 in fontbold; inverse adds 0x10 on top of it and removing inverse gives 1
    // back, so the two flags never disturb each other.
    ASSERT_TRUE(f.editor->setStyle({true, false, false}).value());
    EXPECT_EQ(f.editor->currentItem().fontbold, 1);
    ASSERT_TRUE(f.editor->setInverse(true));
    EXPECT_EQ(f.editor->currentItem().fontbold, 0x11);
    ASSERT_TRUE(f.editor->setInverse(false));
    EXPECT_EQ(f.editor->currentItem().fontbold, 1);
}

TEST(ProgramEditor, DateStaticOptionFixesTheEntryModeAndLeavesLargeSize) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbdate));
    // A new date row has its effect list and its pause disabled, so setting an effect returns
    // false.
    EXPECT_FALSE(f.editor->setEntryEffect(1).value()) << "the date's effect list is disabled";
    EXPECT_FALSE(f.editor->panel().pauseEnabled);
    ASSERT_TRUE(f.editor->setClockSize(ClockSize::Large));
    ASSERT_TRUE(f.editor->setStatic(true));
    const DisplayItem& row = f.editor->currentItem();
    EXPECT_EQ(row.Check_BB, 1);
    EXPECT_EQ(row.inmodeint, 1);
    EXPECT_EQ(row.showlab_1, 0x30);
    EXPECT_TRUE(f.editor->panel().pauseEnabled);
    EXPECT_FALSE(f.editor->panel().speedEnabled);
    ASSERT_TRUE(f.editor->setStatic(false));
    // Turning static off restores inmodeint 3, the date's default entry mode.
    EXPECT_EQ(f.editor->currentItem().inmodeint, 3);
}

TEST(ProgramEditor, StaticTextHidesTheSpeedAndTextIsShortenedUntilItFits) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtext));
    // Effect 0 is static text, so the speed is refused while the pause is allowed; effect 2 brings
    // the speed back.
    ASSERT_TRUE(f.editor->setEntryEffect(0).value());
    EXPECT_FALSE(f.editor->setSpeedPosition(2));
    EXPECT_TRUE(f.editor->setPausePosition(2));
    ASSERT_TRUE(f.editor->setEntryEffect(2).value());
    EXPECT_TRUE(f.editor->setSpeedPosition(2));
    EXPECT_FALSE(f.editor->setEntryEffect(4).value()) << "text rows offer four effects";

    // The renderer here accepts at most six units, and the editor shortens the text until it fits.
    f.renderer.maxLength = 6;
    ASSERT_TRUE(f.editor->setText("Pharmacié!").value());
    EXPECT_EQ(f.editor->currentItem().datastring, "Pharma");
    // "Pharmé" is six characters but seven UTF-8 bytes, and it does not fit; the é goes as a
    // whole, leaving "Pharm" and never half a character.
    ASSERT_TRUE(f.editor->setText("Pharmé").value());
    EXPECT_EQ(f.editor->currentItem().datastring, "Pharm") << "a whole UTF-8 character goes";
}

// Saves the normal program as a project table and opens it again; returns row 0's text.
std::string savedAndReopenedText(ProgramFixture& f) {
    // The table goes to Data1/HD/text.db under the fixture folder; clearProgram runs between
    // saving and opening, so row 0's text can only come from the table.
    const auto table = f.folder / "Data1" / "HD" / "text.db";
    std::filesystem::create_directories(table.parent_path());
    EXPECT_TRUE(SaveNewDATA(*f.context, table, 2).ok());
    f.editor->clearProgram(kNormalProgram);
    EXPECT_TRUE(OpenNewDATA(*f.context, table).ok());
    return f.context->normalProgram.rows[0].datastring;
}

TEST(ProgramEditor, TextIsKeptToTheTwoHundredCharactersThatAProjectStores) {
    std::string accented;
    for (int i = 0; i < 200; ++i)
        accented += "é";
    const std::string letters(250, 'a');
    struct Case {
        std::string typed;
        editing::TextEntryStatus status;
        std::string kept;
        const char* note;
    } cases[] = {
        {accented, editing::TextEntryStatus::Kept, accented, ""},
        {accented + "x", editing::TextEntryStatus::CutToField, accented, "201 characters"},
        {letters, editing::TextEntryStatus::CutToField, std::string(200, 'a'), "250 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ProgramFixture f;
        f.editor->selectProgram(kNormalProgram);
        ASSERT_TRUE(f.editor->createRow(TLedProgram::mbtext).value());
        const editing::TextEntry entry = f.editor->setText(c.typed).value();
        EXPECT_TRUE(entry);
        EXPECT_EQ(entry.status, c.status);
        // An empty note is found in any message, so only the two cut cases check that the message
        // gives the typed length.
        EXPECT_NE(entry.message.find(c.note), std::string::npos) << entry.message;
        EXPECT_EQ(f.editor->currentItem().datastring, c.kept);
        ASSERT_TRUE(f.editor->commit());
        // What the editor shows and renders is what the project gives back.
        EXPECT_EQ(savedAndReopenedText(f), c.kept);
    }
}

TEST(ProgramEditor, CharactersAProjectCannotStoreAreRefusedByName) {
    struct Case {
        std::string typed;
        const char* named;
    } cases[] = {
        {"Ωmega", "\"Ω\" (U+03A9)"}, {"Garde 中", "\"中\" (U+4E2D)"},
        {"Ouvert 😀", "(U+1F600)"},   {std::string("a\0b", 3), "U+0000"},
        {"a\xC2\x80", "U+0080"},     {"bad \xFF byte", "not UTF-8"},
    };
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.editor->createRow(TLedProgram::mbtext).value());
    ASSERT_TRUE(f.editor->setText("Garde").value());
    // The pass count is taken after the valid text, so any later rendering of a refused text would
    // show up as a difference.
    const int passes = f.renderer.passes;
    for (const Case& c : cases) {
        const editing::TextEntry entry = f.editor->setText(c.typed).value();
        EXPECT_FALSE(entry) << c.named;
        EXPECT_EQ(entry.status, editing::TextEntryStatus::Refused);
        EXPECT_NE(entry.message.find(c.named), std::string::npos) << entry.message;
        // A window shows the same sentence in the user's language, from its key and values.
        EXPECT_EQ(entry.problem.message, entry.message);
        EXPECT_FALSE(entry.problem.key.empty()) << c.named;
        EXPECT_EQ(f.editor->currentItem().datastring, "Garde") << "the row keeps its text";
    }
    EXPECT_EQ(f.renderer.passes, passes) << "nothing was rendered";

    // Every Windows-1252 character, including those of the bytes 0x80..0x9F, comes back.
    const std::string western = "Œuvre à 5 € – “garde” … ‰ ß ÿ\r\nSuite";
    // The CRLF inside the text is kept too and comes back after saving and reopening.
    const editing::TextEntry entry = f.editor->setText(western).value();
    EXPECT_EQ(entry.status, editing::TextEntryStatus::Kept) << entry.message;
    ASSERT_TRUE(f.editor->commit());
    EXPECT_EQ(savedAndReopenedText(f), western);
}

// The real renderer, optionally hiding the fitting text it names: the editor then shortens the
// text one character per pass, as it did before the renderer named the fitting prefix.
class PassCountingRenderer final : public TextRowRenderer {
  public:
    // The restricted flag goes to the wrapped renderer; hideFitting decides whether fittingText is
    // dropped from each successful outcome.
    PassCountingRenderer(const std::filesystem::path& folder, bool restricted, bool hideFitting)
        : inner_(folder), hideFitting_(hideFitting) {
        inner_.setRestrictedFamilyInUse(restricted);
    }
    int passes = 0;
    // Counts every call, failed ones included, and only removes fittingText when the inner
    // renderer succeeded.
    Result<TextRenderOutcome> renderTextRow(DisplayItem& row,
                                            const TextEditorStyle& style) override {
        ++passes;
        Result<TextRenderOutcome> outcome = inner_.renderTextRow(row, style);
        if (outcome && hideFitting_)
            outcome->fittingText.reset();
        return outcome;
    }

  private:
    VariantTextRenderer inner_;
    bool hideFitting_;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// non-empty check later catches.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProgramEditor, FittingInOnePassGivesTheBitmapsOfShorteningCharacterByCharacter) {
    std::string words;
    while (words.size() < 200)
        words += "Pharmacie de garde ";
    // Repeating the phrase and cutting to exactly 200 characters makes the text as long as a
    // project stores.
    words.resize(200);
    std::string accented;
    // Forty groups of four accented or typographic characters give 160 characters, all within
    // Windows-1252.
    for (int i = 0; i < 40; ++i)
        accented += "Éé€…";
    struct Case {
        const char* name;
        bool restricted;
        int sizeEntry;
        TextEditorStyle style;
        std::string text;
        bool shortened;
    } cases[] = {
        {"words, medium, 720 px", true, 1, {}, words, true},
        {"wide letters, small bold, 1080 px",
         false,
         0,
         {true, false, false},
         std::string(200, 'W'),
         true},
        {"accented, outline italic underlined", true, 3, {false, true, true}, accented, true},
        {"short text", true, 2, {}, "Garde", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text[2];
        std::string files[2][kTextBitmapVariantCodes.size()];
        int passes[2] = {0, 0};
        // Pass 0 lets the renderer report the fitting text; pass 1 hides it, so the editor must
        // shorten one character at a time.
        for (int oneCharacterPerPass = 0; oneCharacterPerPass < 2; ++oneCharacterPerPass) {
            ProgramFixture f;
            PassCountingRenderer renderer(f.folder.path(), c.restricted, oneCharacterPerPass);
            // A separate editor is built over the fixture's context so that it renders through
            // this counting renderer.
            editing::ProgramEditor editor(*f.context, renderer);
            editor.setSignTypeId(2);
            editor.selectProgram(kNormalProgram);
            ASSERT_TRUE(editor.createRow(TLedProgram::mbtext).value());
            ASSERT_TRUE(editor.setTextSizeEntry(c.sizeEntry).value());
            ASSERT_TRUE(editor.setStyle(c.style).value());
            // Resetting here leaves out the passes caused by setting the size and the style, so
            // only setText is counted.
            renderer.passes = 0;
            ASSERT_TRUE(editor.setText(c.text).value());
            passes[oneCharacterPerPass] = renderer.passes;
            const DisplayItem& row = editor.currentItem();
            text[oneCharacterPerPass] = row.datastring;
            // Every variant bitmap beside the row's base file is read, so the two ways of
            // shortening must give identical files as well as identical text.
            for (std::size_t v = 0; v < kTextBitmapVariantCodes.size(); ++v)
                files[oneCharacterPerPass][v] =
                    fileBytes(variantBitmapPath(row.dirstr, kTextBitmapVariantCodes[v]));
        }
        EXPECT_EQ(text[0], text[1]);
        for (std::size_t v = 0; v < kTextBitmapVariantCodes.size(); ++v) {
            EXPECT_FALSE(files[0][v].empty()) << kTextBitmapVariantCodes[v];
            EXPECT_EQ(files[0][v], files[1][v]) << kTextBitmapVariantCodes[v];
        }
        EXPECT_EQ(text[0] != c.text, c.shortened);
        if (c.shortened) {
            // With the fitting text reported, one pass measures and a second renders the kept
            // prefix; shortening by hand needs more than two.
            EXPECT_EQ(passes[0], 2) << "one pass measures, the next renders the fitting text";
            EXPECT_GT(passes[1], 2);
        } else {
            EXPECT_EQ(passes[0], 1);
        }
    }
}

TEST(ProgramEditor, FiveBySevenLinesKeepLettersDigitsAndSpaces) {
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {{"OUVERT", "OUVERT"},     {"ouvert 7", "ouvert 7"},   {"24/24", "2424"},
                 {"Fermé-ici", "Fermici"}, {"ABCDEFGHIJ", "ABCDEFGH"}, {"", ""}};
    // Only letters, digits and spaces stay, so "/", "-" and the accented é are dropped, and each
    // line is cut to eight characters.
    for (const Case& c : cases)
        EXPECT_EQ(editing::filterFiveBySevenLine(c.typed), c.kept) << c.typed;

    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtext2));
    ASSERT_TRUE(f.editor->setFiveBySevenLines("OUVERT", "24/24").value());
    // The two lines are joined with CRLF, and the row is marked with Font5x7 set to 1.
    EXPECT_EQ(f.editor->currentItem().datastring, "OUVERT\r\n2424");
    EXPECT_EQ(f.editor->currentItem().Font5x7, 1);
}

// Five rows with distinct columns, date windows and flags, to watch them move.
void fillFiveRows(ProgramFixture& f) {
    // By the kind defaults, the five rows get nameint 239, 238, 240, 1 and 241 in this order.
    f.editor->selectProgram(kNormalProgram);
    const TLedProgram kinds[] = {TLedProgram::mbtime, TLedProgram::mbdate, TLedProgram::mbtemp,
                                 TLedProgram::mbAnimination, TLedProgram::mbtext};
    for (TLedProgram kind : kinds)
        ASSERT_TRUE(f.addRow(kind));
}

TEST(ProgramEditor, MovingSwapsEverythingButTheFamilyAndPositionNumbers) {
    ProgramFixture f;
    fillFiveRows(f);
    DisplayProgram& p = f.context->normalProgram;
    // A family value of 0 on row 1 shows that GBHDarray stays with its position when rows move.
    p.rows[1].GBHDarray = 0;
    f.context->theDateAndTime.setWindow(1, 2025, 3, 14, 2025, 4, 2, 8, 30, 18, 0);
    p.item(1).caption = withDatePrefix(p.item(1).caption, "14/3 To 2/4  ");
    ASSERT_TRUE(f.editor->toggleOpeningHoursFlag(1));

    ASSERT_TRUE(f.editor->selectRow(1));
    // Moving row 1 down swaps nameint 238 and 240, the checked state, the date prefix and the
    // opening-hours flag with row 2. The number in front of each caption, and GBHDarray, stay with
    // their positions.
    ASSERT_TRUE(f.editor->moveCurrentRow(+1));
    EXPECT_EQ(f.editor->currentRow(), 2);
    EXPECT_EQ(p.rows[2].nameint, 238);
    EXPECT_EQ(p.rows[1].nameint, 240);
    EXPECT_EQ(p.rows[1].GBHDarray, 0) << "the family stays with the index";
    EXPECT_EQ(p.rows[2].GBHDarray, 2);
    EXPECT_EQ(p.item(1).caption, "2:Temperature");
    EXPECT_EQ(p.item(2).caption, "14/3 To 2/4  3:Date");
    EXPECT_TRUE(p.item(1).checked);
    EXPECT_FALSE(p.item(2).checked);
    EXPECT_EQ(f.context->theDateAndTime.flag[2], 1);
    EXPECT_EQ(f.context->theDateAndTime.flag[1], 0);

    ASSERT_TRUE(f.editor->selectRow(0));
    // The first row cannot move up and the last cannot move down; both return false and change
    // nothing.
    EXPECT_FALSE(f.editor->moveCurrentRow(-1));
    ASSERT_TRUE(f.editor->selectRow(4));
    EXPECT_FALSE(f.editor->moveCurrentRow(+1));
    EXPECT_EQ(p.item(4).caption, "5:Texte.4");
}

TEST(ProgramEditor, DeletingRenumbersFollowingCaptionsAndMovesColumnsUp) {
    ProgramFixture f;
    fillFiveRows(f);
    DisplayProgram& p = f.context->normalProgram;
    f.context->theDateAndTime.setWindow(3, 2025, 1, 5, 2025, 1, 9, 0, 0, 23, 59);
    p.item(3).caption = withDatePrefix(p.item(3).caption, "5/1 To 9/1  ");

    ASSERT_TRUE(f.editor->selectRow(1));
    // Deleting row 1 shifts the following rows up, renumbers their captions and carries row 3's
    // date prefix and flag to position 2, while the selection stays at index 1.
    ASSERT_TRUE(f.editor->deleteCurrentRow());
    ASSERT_EQ(p.committedCount(), 4);
    EXPECT_EQ(p.item(1).caption, "2:Temperature");
    EXPECT_EQ(p.item(2).caption, "5/1 To 9/1  3:Heart");
    EXPECT_EQ(p.item(3).caption, "4:Texte.4");
    EXPECT_EQ(p.rows[2].nameint, 1);
    EXPECT_EQ(f.context->theDateAndTime.flag[2], 1);
    EXPECT_EQ(f.editor->currentRow(), 1);

    ASSERT_TRUE(f.editor->selectRow(3));
    ASSERT_TRUE(f.editor->deleteCurrentRow());
    EXPECT_EQ(f.editor->currentRow(), 2) << "after the last row, the one before is selected";
}

TEST(ProgramEditor, DeletingRowElevenOfTheNormalProgram) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(f.addRow(TLedProgram::mbtemp));
    ASSERT_TRUE(f.editor->selectRow(10));
    ASSERT_TRUE(f.editor->deleteCurrentRow());
    // Rows past the deleted one are renumbered in two-digit positions too: index 10 now shows 11
    // and index 12 shows 13.
    EXPECT_EQ(f.context->normalProgram.item(10).caption, "11:Temperature");
    EXPECT_EQ(f.context->normalProgram.item(12).caption, "13:Temperature");
}

TEST(ProgramEditor, DeletingWithoutSelectionChangesNothing) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    EXPECT_FALSE(f.editor->deleteCurrentRow());
    ASSERT_TRUE(f.addRow(TLedProgram::mbtime));
    f.editor->selectProgram(kSpecialProgram);
    // Switching programs away and back leaves no row selected, so deleting does nothing.
    f.editor->selectProgram(kNormalProgram);
    EXPECT_FALSE(f.editor->deleteCurrentRow()) << "no row selected";
    EXPECT_EQ(f.context->normalProgram.committedCount(), 1);
}

TEST(ProgramEditor, SpecialRowsStayCheckedAndTheWarningEndsOnOk) {
    ProgramFixture f;
    f.editor->selectProgram(kSpecialProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtime));
    // Special rows cannot be unchecked: the toggle returns false and the row stays checked.
    EXPECT_FALSE(f.editor->toggleOpeningHoursFlag(0));
    EXPECT_TRUE(f.context->specialProgram.item(0).checked);

    f.editor->selectProgram(kNormalProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtime));
    // The return value says whether the warning is shown. The row flips on every click, so after
    // three clicks it is unchecked again, and after acknowledgeWarning no warning is returned.
    EXPECT_TRUE(f.editor->toggleOpeningHoursFlag(0));
    EXPECT_FALSE(f.context->normalProgram.item(0).checked);
    EXPECT_TRUE(f.editor->toggleOpeningHoursFlag(0)) << "shown on every click until OK";
    f.editor->acknowledgeWarning();
    EXPECT_FALSE(f.editor->toggleOpeningHoursFlag(0));
    EXPECT_FALSE(f.context->normalProgram.item(0).checked);
}

TEST(ProgramEditor, DateWindowsAreSharedAndCopied) {
    ProgramFixture f;
    fillFiveRows(f);
    TheDateAndTime& windows = f.context->theDateAndTime;
    DisplayProgram& p = f.context->normalProgram;
    windows.setWindow(0, 2025, 3, 14, 2025, 4, 2, 8, 30, 18, 0);
    windows.dates[0] = "14/03/2025";
    p.item(0).caption = withDatePrefix(p.item(0).caption, windows.captionPrefix(0));
    p.item(3).caption = withDatePrefix(p.item(3).caption, "1/1 To 2/1  ");
    // Copying window 0 to 3 carries its Tanswer and dates and replaces row 3's own caption prefix
    // with row 0's prefix.
    ASSERT_TRUE(f.editor->copyDateWindow(0, 3));
    EXPECT_EQ(p.item(3).caption, "14/3 To 2/4  4:Heart");
    EXPECT_EQ(windows.Tanswer[3], windows.Tanswer[0]);
    EXPECT_EQ(windows.dates[3], "14/03/2025");

    f.editor->selectProgram(kSpecialProgram);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(f.addRow(TLedProgram::mbtime));
    // Windows are indexed by row position across both programs, so window 3 set for the normal
    // program is seen from the special program's row 3.
    EXPECT_EQ(windows.flag[3], 1) << "row 3 of both programs uses one window";
}

TEST(ProgramEditor, ClearingAndDeleteAll) {
    ProgramFixture f;
    fillFiveRows(f);
    f.context->theDateAndTime.setWindow(10, 2025, 3, 14, 2025, 4, 2, 8, 30, 18, 0);
    f.context->RandomAnswer = 1;
    // Whether the program is cleared without asking depends on the sign type: false with the
    // fixture's sign type, true after setSignTypeId(0).
    EXPECT_FALSE(f.editor->mustClearWithoutAsking(kNormalProgram));
    f.editor->setSignTypeId(0);
    EXPECT_TRUE(f.editor->mustClearWithoutAsking(kNormalProgram));
    // deleteAll leaves no committed row and one pending animation row with nameint 1, and it
    // clears window 10's flag and RandomAnswer.
    ASSERT_TRUE(f.editor->deleteAll().ok());
    const DisplayProgram& p = f.context->normalProgram;
    EXPECT_EQ(p.committedCount(), 0);
    EXPECT_TRUE(p.hasPending()) << "delete all creates an animation row";
    EXPECT_EQ(p.rows[0].nameint, 1);
    EXPECT_EQ(f.context->theDateAndTime.flag[10], 0);
    EXPECT_EQ(f.context->RandomAnswer, 0);

    f.context->theDateAndTime.setWindow(10, 2025, 3, 14, 2025, 4, 2, 8, 30, 18, 0);
    f.editor->selectProgram(kSpecialProgram);
    ASSERT_TRUE(f.editor->deleteAll().ok());
    // In the special program deleteAll clears only windows 0 to 6, so window 10 keeps its flag.
    EXPECT_EQ(f.context->theDateAndTime.flag[10], 1) << "the special program clears rows 0..6";
}

} // namespace
} // namespace halvane::program
