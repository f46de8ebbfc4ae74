/*
 * Checks the save and open path between a program in the shared context and its project table
 * file, using a ProgramFixture whose editor builds the rows and whose folder holds the bitmaps and
 * settings. composeEveryKind builds six committed rows, one per kind, plus a date window,
 * brightness settings and program values. The tests save that state, disturb the context, reopen
 * and compare row by row. Opening is also fed hand-written records, foreign paths, short row
 * counts and damaged files, and a failed open must leave the program and settings untouched. The
 * last test covers family folders and history copies.
 */
#include "core/editing/ProgramFixture.h"

#include "core/program/Captions.h"
#include "core/program/ProjectFiles.h"
#include "core/program/ProjectTable.h"
#include "core/program/TextBitmapFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace halvane::program {
namespace {

using test::ProgramFixture;

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string, not as
// an error.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives a text row's ten variant files distinct widths, as the renderer would write them.
void writeVariantFiles(const DisplayItem& row) {
    // Widths grow by 48 per variant (48, 96 and so on), all 16 pixels high, so a picture read back
    // can be matched to its variant by its size.
    for (std::size_t v = 0; v < kTextBitmapVariantCodes.size(); ++v)
        ASSERT_TRUE(writeBlackBitmap(variantBitmapPath(row.dirstr, kTextBitmapVariantCodes[v]),
                                     48 * static_cast<int>(v + 1), 16)
                        .ok());
}

// A normal program with one row of every kind, with edited properties, a date window, an
// unchecked row and program values.
void composeEveryKind(ProgramFixture& f) {
    // The row order matters to the tests below: 0 is plain text, 1 is five-by-seven text, 2 is
    // animation 1, 3 is date, 4 is time and 5 is temperature. Only the two text rows get variant
    // files, and the opening-hours flag is toggled on row 5 alone.
    editing::ProgramEditor& e = *f.editor;
    e.selectProgram(kNormalProgram);
    ASSERT_TRUE(e.createRow(TLedProgram::mbtext).value());
    ASSERT_TRUE(e.setText("Pharmacie de garde").value());
    ASSERT_TRUE(e.setStyle({true, true, false}).value());
    ASSERT_TRUE(e.setTextSizeEntry(3).value());
    ASSERT_TRUE(e.setEntryEffect(3).value());
    ASSERT_TRUE(e.setInverse(true));
    ASSERT_TRUE(e.commit());
    writeVariantFiles(e.currentItem());

    ASSERT_TRUE(e.createRow(TLedProgram::mbtext2).value());
    ASSERT_TRUE(e.setFiveBySevenLines("OUVERT", "2424").value());
    ASSERT_TRUE(e.commit());
    writeVariantFiles(e.currentItem());

    ASSERT_TRUE(e.createAnimationRow(1).value());
    ASSERT_TRUE(e.setSpeedPosition(2));
    ASSERT_TRUE(e.setStatic(true));
    ASSERT_TRUE(e.setPausePosition(5));
    ASSERT_TRUE(e.commit());

    ASSERT_TRUE(e.createRow(TLedProgram::mbdate).value());
    ASSERT_TRUE(e.setClockSize(ClockSize::Small));
    ASSERT_TRUE(e.commit());
    ASSERT_TRUE(e.createRow(TLedProgram::mbtime).value());
    ASSERT_TRUE(e.setClockSize(ClockSize::Large));
    ASSERT_TRUE(e.setCross(false));
    ASSERT_TRUE(e.commit());
    ASSERT_TRUE(e.createRow(TLedProgram::mbtemp).value());
    ASSERT_TRUE(e.commit());
    e.toggleOpeningHoursFlag(5);

    TheDateAndTime& windows = f.context->theDateAndTime;
    // Row 3's window runs from 14 March to 2 April 2025, 8:30 to 18:00. The row's caption then
    // takes that window's prefix.
    windows.setWindow(3, 2025, 3, 14, 2025, 4, 2, 8, 30, 18, 0);
    windows.dates[3] = "14/03/2025";
    windows.datee[3] = "02/04/2025";
    windows.Ctimeflag = 0;
    DisplayProgram& p = f.context->normalProgram;
    p.item(3).caption = withDatePrefix(p.item(3).caption, windows.captionPrefix(3));
    p.values.TimeSect = "08001200140019000800120014001900";
    p.values.isyesorno = true;
    (void)f.context->settings.setInt("bright", "brightauto", 0);
    (void)f.context->settings.setInt("bright", "bright", 3);
}

TEST(ProjectFiles, RoundTripOfEveryKindOfRow) {
    ProgramFixture f;
    composeEveryKind(f);
    const DisplayProgram before = f.context->normalProgram;
    const TheDateAndTime windowsBefore = f.context->theDateAndTime;
    const std::string ld0Before = fileBytes(variantBitmapPath(before.rows[0].dirstr, "LD0"));
    const auto table = f.folder / "Data1" / "HD" / "mine.db";
    std::filesystem::create_directories(table.parent_path());
    ASSERT_TRUE(SaveNewDATA(*f.context, table, 2).ok());

    // Reopen into an emptied program, with the bitmaps and settings gone.
    f.editor->clearProgram(kNormalProgram);
    // Everything the open should restore is wiped or changed first, so each check below proves the
    // value came from the table.
    f.context->theDateAndTime = TheDateAndTime{};
    for (std::size_t r = 0; r < 6; ++r)
        f.context->normalProgram.rows[r] = DisplayItem{};
    std::filesystem::remove(variantBitmapPath(before.rows[0].dirstr, "LD0"));
    (void)f.context->settings.setInt("bright", "bright", 9);
    f.context->TextBitmapCounter = 40;

    const OpenedProject opened = OpenNewDATA(*f.context, table).value();
    const DisplayProgram& after = f.context->normalProgram;
    EXPECT_EQ(opened.rows, 6);
    EXPECT_EQ(opened.TimeSect, before.values.TimeSect);
    ASSERT_EQ(after.committedCount(), 6);
    EXPECT_FALSE(after.hasPending());
    EXPECT_EQ(after.workingItems(), before.workingItems());
    EXPECT_TRUE(after.values.isyesorno);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        // Rows are compared whole: expected starts from the saved row, and only the fields the
        // open derives are patched.
        DisplayItem expected = before.rows[static_cast<std::size_t>(r)];
        const DisplayItem& got = after.rows[static_cast<std::size_t>(r)];
        // The size code is rebuilt from the font size: the generic table for clock rows.
        if (r == 3)
            expected.showlab_1 = 0x20;
        if (r == 4)
            expected.showlab_1 = 0x40;
        if (r == 5)
            expected.showlab_1 = 0x30;
        // Text rows carry the bitmap counter in their exit mode.
        if (r < 2)
            expected.outmodeint = 1;
        // Rows without a base file take the file name part of their text as its name (after
        // the last "/", "\\" or ":"), in the program folder.
        const char* moved[] = {"", "", "Cross", "2026", "30", "25°C "};
        if (r >= 2)
            expected.dirstr = (f.folder / moved[r]).string();
        EXPECT_EQ(got, expected);
    }
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(f.context->theDateAndTime.flag[r], windowsBefore.flag[r]) << r;
        EXPECT_EQ(f.context->theDateAndTime.Tanswer[r], windowsBefore.Tanswer[r]) << r;
    }
    // Only row 3 had a window, so row 0 reads back "NO".
    EXPECT_EQ(f.context->theDateAndTime.dates[3], "14/03/2025");
    EXPECT_EQ(f.context->theDateAndTime.dates[0], "NO");
    EXPECT_EQ(f.context->theDateAndTime.Ctimeflag, 0);
    EXPECT_EQ(f.context->settings.getInt("bright", "bright"), 3) << "brightness written back";
    EXPECT_EQ(f.context->TextBitmapCounter, 1) << "the counter saved in the text rows' exit mode";
    EXPECT_EQ(fileBytes(variantBitmapPath(after.rows[0].dirstr, "LD0")), ld0Before)
        << "variant files are recreated from the pictures";
}

// A text of only blanks and a line break is stored as "NULL" and reopens as a single blank. Speed
// position 2 is inspeed 5 in the speed table, and the stored 133 is 128 more for the static
// setting. Reopening returns 5 with Check_BB set to 1.
TEST(ProjectFiles, RecordsCarryTheFileSideEncodings) {
    ProgramFixture f;
    composeEveryKind(f);
    f.context->normalProgram.rows[1].datastring = " \r\n ";
    const auto table = f.folder / "p.db";
    ASSERT_TRUE(SaveNewDATA(*f.context, table, 2).ok());
    const auto read = readProjectTable(table);
    ASSERT_TRUE(read.ok()) << read.error().message;
    ASSERT_EQ((*read).size(), 6u);
    EXPECT_EQ((*read)[2].inspeed, 133) << "static animation, speed code 5";
    EXPECT_EQ((*read)[1].text, "NULL");
    EXPECT_EQ((*read)[0].dates, "NO");
    // The start and end dates, then the hours and minutes, appear as two-digit groups: 25 03 14,
    // 25 04 02, 08 30, 18 00, followed by zeros.
    EXPECT_EQ((*read)[3].date_time, "25031425040208301800"
                                    "00000000");
    // Row 5 is the row whose opening-hours flag was toggled.
    EXPECT_EQ((*read)[5].time, "1");
    EXPECT_EQ((*read)[4].time, "0");
    // Row 0's kind code, 241, is what kindCodeForChooser gives for position 0.
    EXPECT_EQ((*read)[0].name, "241");
    EXPECT_EQ((*read)[0].Bright, 3);
    EXPECT_EQ((*read)[0].fontbold, 0x11);
    EXPECT_EQ((*read)[0].pictures[1].size(),
              fileBytes(variantBitmapPath(f.context->normalProgram.rows[0].dirstr, "LD1")).size());
    EXPECT_EQ((*read)[3].pictures[0], (*read)[4].pictures[9]) << "placeholder for clock rows";

    f.editor->clearProgram(kNormalProgram);
    ASSERT_TRUE(OpenNewDATA(*f.context, table).ok());
    EXPECT_EQ(f.context->normalProgram.rows[1].datastring, " ");
    EXPECT_EQ(f.context->normalProgram.rows[2].inspeed, 5);
    EXPECT_EQ(f.context->normalProgram.rows[2].Check_BB, 1);
}

// This record is written by hand with a Windows path. The open keeps only the file name after the
// last backslash and places the base and variant files in the program folder, each variant taking
// the record's pictures. The counter comes from outmode 7. Bright 0x12 splits into brightauto 1
// from the high nibble and bright 2 from the low nibble, just as auto 0 with level 3 was saved as
// 3.
TEST(ProjectFiles, ForeignPathsMoveIntoTheProgramFolder) {
    ProgramFixture f;
    f.editor->selectProgram(kNormalProgram);
    std::vector<ProjectRecord> records(1);
    ProjectRecord& r = records[0];
    r.index = "0";
    r.caption = "1:Texte.0";
    r.text = "Bonjour";
    r.dirtext = "C:\\Program Files\\Cross\\Texte.0_7.bmp";
    r.inmode = 3;
    r.outmode = 7;
    r.inspeed = 3;
    r.stoptime = 5;
    r.outspeed = 5;
    r.time = "0";
    r.name = "241";
    r.fontsize = 12;
    r.date_time = std::string(28, '0');
    r.dates = r.datee = "NO";
    r.Bright = 0x12;
    ASSERT_TRUE(writeBlackBitmap(f.folder / "other.bmp", 96, 16).ok());
    const std::string picture = fileBytes(f.folder / "other.bmp");
    for (auto& p : r.pictures)
        p.assign(picture.begin(), picture.end());
    const auto table = f.folder / "foreign.db";
    ASSERT_TRUE(writeProjectTable(table, records).ok());

    ASSERT_TRUE(OpenNewDATA(*f.context, table).ok());
    const DisplayItem& row = f.context->normalProgram.rows[0];
    EXPECT_EQ(row.dirstr, (f.folder / "Texte.0_7.bmp").string());
    EXPECT_EQ(fileBytes(f.folder / "Texte.0_7_HD3.bmp"), picture);
    EXPECT_TRUE(std::filesystem::exists(f.folder / "Texte.0_7.bmp"));
    EXPECT_EQ(row.showlab_1, 0x80) << "text size code rebuilt from font size 12";
    EXPECT_EQ(f.context->TextBitmapCounter, 7);
    EXPECT_EQ(f.context->settings.getInt("bright", "brightauto"), 1);
    EXPECT_EQ(f.context->settings.getInt("bright", "bright"), 2);
}

// writeProjectTable stores rows last first, so records[2] leads the table. Its index 0 means one
// row, so only that record, captioned "3:Time", is read.
TEST(ProjectFiles, FirstRecordIndexSaysHowManyRowsAreRead) {
    ProgramFixture f;
    f.editor->selectProgram(kSpecialProgram);
    std::vector<ProjectRecord> records(3);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].index = std::to_string(i);
        records[i].caption = std::to_string(i + 1) + ":Time";
        records[i].name = "239";
        records[i].time = "0";
        records[i].date_time = std::string(28, '0');
    }
    records[2].index = "0"; // written first, as the last row is
    const auto table = f.folder / "short.db";
    ASSERT_TRUE(writeProjectTable(table, records).ok());
    ASSERT_TRUE(OpenNewDATA(*f.context, table).ok());
    EXPECT_EQ(f.context->specialProgram.committedCount(), 1);
    EXPECT_EQ(f.context->specialProgram.item(0).caption, "3:Time");
}

// The BLOB file is taken in whichever case the save wrote it. Each damaged copy is opened from its
// own folder while row 0 carries a marker text. A failed open must keep the marker, all six rows
// and the settings file byte for byte.
TEST(ProjectFiles, DamagedTablesChangeNothing) {
    ProgramFixture f;
    composeEveryKind(f);
    const auto table = f.folder / "good.db";
    ASSERT_TRUE(SaveNewDATA(*f.context, table, 2).ok());
    const std::string db = fileBytes(table);
    const auto mb = std::filesystem::path(table).replace_extension(".mb");
    const std::string mbBytes =
        fileBytes(std::filesystem::exists(mb) ? mb : table.parent_path() / "good.MB");

    struct Case {
        const char* name;
        std::string dbBytes;
        bool withBlob;
        ErrorKind kind;
    } cases[] = {
        {"truncated", db.substr(0, db.size() / 2), true, ErrorKind::Damaged},
        {"wrong header", std::string(db.size(), 'x'), true, ErrorKind::Damaged},
        {"missing BLOB file", db, false, ErrorKind::NotFound},
        {"empty", std::string(), true, ErrorKind::Damaged},
    };
    const std::vector<ProgramListItem> items = f.context->normalProgram.workingItems();
    const std::string settingsBefore = fileBytes(f.folder / "tiaoping.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto damaged = f.folder / "bad" / (std::string(c.name) + ".db");
        f.folder.write("bad/" + std::string(c.name) + ".db", c.dbBytes);
        if (c.withBlob)
            f.folder.write("bad/" + std::string(c.name) + ".mb", mbBytes);
        f.context->normalProgram.rows[0].datastring = "kept";
        const auto opened = OpenNewDATA(*f.context, damaged);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().kind, c.kind) << opened.error().message;
        EXPECT_EQ(f.context->normalProgram.workingItems(), items);
        EXPECT_EQ(f.context->normalProgram.committedCount(), 6);
        EXPECT_EQ(f.context->normalProgram.rows[0].datastring, "kept");
        EXPECT_EQ(fileBytes(f.folder / "tiaoping.ini"), settingsBefore);
    }
    // A table that does not exist reports NotFound and names the path that was asked for.
    const auto nowhere = OpenNewDATA(*f.context, f.folder / "nowhere.db");
    ASSERT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(nowhere.error().file, (f.folder / "nowhere.db").string());
}

// Families 0 and 2 add FP and HD subfolders to the program's Data folder, while family 3 gives the
// Data folder alone.
TEST(ProjectFiles, FamilyFoldersAndHistoryCopies) {
    EXPECT_EQ(projectFamilyFolder(kNormalProgram, 0), std::filesystem::path("Data1/FP"));
    EXPECT_EQ(projectFamilyFolder(kSpecialProgram, 2), std::filesystem::path("Data2/HD"));
    EXPECT_EQ(projectFamilyFolder(kNormalProgram, 3), std::filesystem::path("Data1"));

    ProgramFixture f;
    f.editor->selectProgram(kSpecialProgram);
    ASSERT_TRUE(f.addRow(TLedProgram::mbtime));
    std::filesystem::create_directories(f.folder / "temp");
    ASSERT_TRUE(SaveHistoryofProgramData(*f.context, f.folder / "temp", "17", 3).ok());
    const auto read = readProjectTable(f.folder / "temp" / "17.db");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ((*read)[0].GB_HDID, 3) << "special rows store the current family";
    f.editor->clearProgram(kSpecialProgram);
    // The copy was written under temp, yet opening it by a path in another folder succeeds, so the
    // open does not read from that folder.
    ASSERT_TRUE(OpenHistoryofProgramData(*f.context, "/elsewhere/17.db").ok());
    EXPECT_EQ(f.context->specialProgram.committedCount(), 1);
}

} // namespace
} // namespace halvane::program
