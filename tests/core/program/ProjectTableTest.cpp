/*
 * Tests the project table layer: the fixed list of 36 fields, the encoding and decoding of project
 * records through the paradox table files, and the file-level read and write with their error
 * reports. sampleRow fills every field with values that vary by row, including non-ASCII text and
 * pictures of different sizes, so a round trip compares all fields. A save goes through temporary
 * files and two renames, BLOB file first. The death test and the leftover tests check that a save
 * stopped at any point leaves a pair that opens, and that the next save clears what it left.
 */
#include "core/program/ProjectTable.h"
#include "core/program/paradox/ParadoxFiles.h"
#include "support/ResultText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace halvane::program {
namespace {

namespace fs = std::filesystem;
using test::errorText;
using test::folderListing;
using test::TempDir;

// The blob starts with "BM" so it looks like a headerless BMP, and the seed byte makes each row's
// pictures differ.
std::vector<std::uint8_t> bmp(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> b(size, seed);
    b[0] = 'B';
    b[1] = 'M';
    return b;
}

// Row 1's text "NULL" and row 2's name "7" must pass through unchanged. Stoptime is negative, and
// picture 4 is 3000 bytes while each other picture is 62 bytes plus its index.
ProjectRecord sampleRow(int i) {
    ProjectRecord r;
    r.index = std::to_string(i);
    r.caption = "Texte " + std::to_string(i) + " : Pharmacie Müller";
    r.text = i == 1 ? "NULL" : "Öffnungszeiten €";
    r.dirtext = "/home/user/halvane/text" + std::to_string(i) + ".bmp";
    r.inmode = i;
    r.outmode = 200 + i;
    r.inspeed = 133;
    r.stoptime = -3;
    r.outspeed = 2;
    r.time = i % 2 == 0 ? "0" : "1";
    r.name = i == 2 ? "7" : "241";
    r.showlab = 0x30;
    r.fontsize = 12;
    r.fontbold = 1;
    r.fontitalic = 0;
    r.fontunderline = 0;
    r.Font5x7 = 0;
    for (std::size_t p = 0; p < kProjectPictureCount; ++p)
        r.pictures[p] = bmp(p == 4 ? 3000 : 62 + p, static_cast<std::uint8_t>(i * 10 + p));
    // This TimeSect is 123 characters long, within the 200 of its field.
    r.TimeSect = "0800120014001900" + std::string(100, '0') + "1111100";
    r.Bright = 0x13;
    r.flag = 1;
    r.date_time = "0102030405060708090A0B0C0D0E";
    r.dates = "NO";
    r.datee = "NO";
    r.Ctimeflag = 2;
    r.isyesorno = true;
    r.GB_HDID = 1;
    return r;
}

std::vector<ProjectRecord> sampleRows(int n) {
    std::vector<ProjectRecord> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(sampleRow(i));
    return rows;
}

TEST(ProjectTable, HasItsThirtySixFieldsInFileOrder) {
    const auto& f = projectTableFields();
    ASSERT_EQ(f.size(), 36u);
    const std::vector<std::string> names = {
        "index",     "caption",  "text",       "dirtext",       "inmode",    "outmode",
        "inspeed",   "stoptime", "outspeed",   "time",          "name",      "showlab",
        "fontsize",  "fontbold", "fontitalic", "fontunderline", "Font5x7",   "Picture1",
        "Picture2",  "Picture3", "Picture4",   "Picture5",      "Picture6",  "Picture7",
        "Picture8",  "Picture9", "Picture10",  "TimeSect",      "Bright",    "flag",
        "date_time", "dates",    "datee",      "Ctimeflag",     "isyesorno", "GB_HDID"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(f[i].name, names[i]);
        EXPECT_TRUE(f[i].required) << names[i];
    }
    // Index holds 2 characters, caption 50, time 1, name 4 and TimeSect 200.
    EXPECT_EQ(f[0].size, 2);
    EXPECT_EQ(f[1].size, 50);
    EXPECT_EQ(f[9].size, 1);
    EXPECT_EQ(f[10].size, 4);
    EXPECT_EQ(f[27].size, 200);
    EXPECT_EQ(f[4].type, paradox::FieldType::LongInteger);
    EXPECT_EQ(f[17].type, paradox::FieldType::Graphic);
    EXPECT_EQ(f[34].type, paradox::FieldType::Logical);
}

// The table stores rows in descending index order, so the first raw record is row 2 with index
// "2".
TEST(ProjectTable, RoundTripStoresRowsInDescendingOrderWithGraphicHeaders) {
    TempDir dir;
    const auto rows = sampleRows(3);
    const fs::path path = dir / "Data1" / "FP" / "mine.db";
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(writeProjectTable(path, rows).ok());
    EXPECT_TRUE(fs::exists(dir / "Data1" / "FP" / "mine.mb"));

    const auto raw = paradox::readTableFiles(path);
    ASSERT_TRUE(raw.ok()) << errorText(raw);
    ASSERT_EQ(raw->records.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(std::get<std::string>(raw->records[k][0]), std::to_string(2 - k));
    // Row 2's first picture is 62 bytes. Stored, it gains an 8-byte header whose first byte is a
    // count of 1 and whose bytes 4 to 7 hold the length 62, lowest byte first.
    const auto& picture = std::get<paradox::Blob>(raw->records[0][17]);
    ASSERT_EQ(picture.size(), 8 + 62u);
    EXPECT_EQ(std::vector<std::uint8_t>(picture.begin(), picture.begin() + 8),
              (std::vector<std::uint8_t>{1, 0, 0, 1, 62, 0, 0, 0}));

    // readProjectTable strips the headers and restores the row order.
    const auto read = readProjectTable(path);
    ASSERT_TRUE(read.ok()) << errorText(read);
    EXPECT_EQ((*read), rows);
}

// The first stored record's index plus one is the number of rows read, and reading reverses the
// table order. For {"2", "7", "7", "8"}, index 2 asks for 3 rows: records 2, 1 and 0 become rows
// 0, 1 and 2, which are rows[1] to rows[3].
TEST(ProjectTable, ReadsExactlyTheRowsTheFirstRecordNames) {
    struct Case {
        const char* what;
        std::vector<std::string> indexes; // in table order
        std::size_t rows;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"index 0 first: one row, the rest ignored", {"0", "5", "9"}, 1, ""},
        {"indexes after the first are not checked", {"2", "7", "7", "8"}, 3, ""},
        {"fewer records than rows", {"3", "2"}, 0, "names row 3 but the table holds only 2"},
        {"index not a number", {"x"}, 0, "is not a row number"},
        {"negative index", {"-1"}, 0, "is not a row number"},
        {"empty table", {}, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<ProjectRecord> rows; // in row order, so the table order is reversed
        for (auto it = c.indexes.rbegin(); it != c.indexes.rend(); ++it) {
            rows.push_back(sampleRow(static_cast<int>(rows.size())));
            rows.back().index = *it;
        }
        const auto bytes = encodeProjectTable(rows, "T.DB").value();
        const auto read = decodeProjectTable(bytes.db, bytes.mb);
        // An empty error string marks a case that must succeed.
        if (*c.error) {
            EXPECT_NE(errorText(read).find(c.error), std::string::npos)
                << c.what << ": " << errorText(read);
            continue;
        }
        ASSERT_TRUE(read.ok()) << c.what << ": " << errorText(read);
        ASSERT_EQ((*read).size(), c.rows) << c.what;
        for (std::size_t r = 0; r < c.rows; ++r) // rows[r] comes from table record (rows-1-r)
            EXPECT_EQ((*read)[r], rows[rows.size() - c.rows + r]) << c.what << " row " << r;
    }
}

// A header is stripped only when its count is 1 and its length equals the bytes that follow. Any
// other blob, including one shorter than a header, is returned as stored.
TEST(ProjectTable, AcceptsPicturesWithoutTheGraphicHeader) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> blob;
        std::vector<std::uint8_t> expected;
    };
    const auto image = bmp(40, 7);
    auto withHeader = wrapGraphicBlob(image);
    auto wrongLength = withHeader;
    // 39 against the 40 bytes of the image.
    wrongLength[4] = 39;
    auto wrongCount = withHeader;
    wrongCount[0] = 2;
    const std::vector<Case> cases = {
        {"headerless BMP", image, image},
        {"header with wrong length", wrongLength, wrongLength},
        {"header with wrong count", wrongCount, wrongCount},
        {"proper header", withHeader, image},
        {"shorter than a header", {1, 0, 0}, {1, 0, 0}},
        {"big headerless BMP", bmp(5000, 3), bmp(5000, 3)},
    };
    for (const auto& c : cases) {
        // A table written by another program: the picture BLOB is stored as it is.
        paradox::Table t;
        t.fields = projectTableFields();
        const auto bytes = encodeProjectTable({sampleRow(0)}, "T.DB").value();
        t = paradox::decodeTable(bytes.db, bytes.mb).value();
        t.records[0][17] = c.blob;
        const auto e = paradox::encodeTable(t, "T.DB").value();
        const auto read = decodeProjectTable(e.db, e.mb);
        ASSERT_TRUE(read.ok()) << c.what << ": " << errorText(read);
        EXPECT_EQ((*read)[0].pictures[0], c.expected) << c.what;
    }
}

// The caption is cut to its 50 characters, and a dirtext too long for its field keeps only its
// file name.
TEST(ProjectTable, FitsOverlongTextTheWayTheTableEngineDoes) {
    auto row = sampleRow(0);
    row.caption = std::string(60, 'c');
    row.dirtext = "/" + std::string(150, 'd') + "/" + std::string(80, 'e') + "/text0.bmp";
    const auto bytes = encodeProjectTable({row}, "T.DB").value();
    const auto read = decodeProjectTable(bytes.db, bytes.mb);
    ASSERT_TRUE(read.ok()) << errorText(read);
    EXPECT_EQ((*read)[0].caption, std::string(50, 'c'));
    EXPECT_EQ((*read)[0].dirtext, "text0.bmp");
}

// The minimum 32-bit value in flag makes the save fail, and the error names the file and quotes
// the value. Both old files stay byte for byte, and no temporary file remains: the folder holds
// just the two.
TEST(ProjectTable, FailedSaveLeavesThePreviousProjectIntact) {
    TempDir dir;
    const fs::path path = dir / "p.db";
    ASSERT_TRUE(writeProjectTable(path, sampleRows(2)).ok());
    const std::string oldDb = dir.read("p.db");
    const std::string oldMb = dir.read("p.mb");

    auto bad = sampleRows(3);
    bad[2].flag = std::numeric_limits<std::int32_t>::min();
    const auto saved = writeProjectTable(path, bad);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, ErrorKind::RefusedInput);
    EXPECT_NE(saved.error().message.find(path.string()), std::string::npos)
        << saved.error().message;
    EXPECT_EQ(saved.error().key, "TableCannotSave");
    ASSERT_EQ(saved.error().args.size(), 2u);
    EXPECT_EQ(saved.error().args[0], path.string());
    EXPECT_NE(saved.error().args[1].find("-2147483648"), std::string::npos)
        << saved.error().args[1];
    EXPECT_EQ(dir.read("p.db"), oldDb);
    EXPECT_EQ(dir.read("p.mb"), oldMb);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // A missing folder is reported as NotFound and is not created.
    const auto noFolder = writeProjectTable(dir / "missing-folder" / "p.db", sampleRows(1));
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().kind, ErrorKind::NotFound) << noFolder.error().message;
    EXPECT_FALSE(fs::exists(dir / "missing-folder"));
}

// Stops the process between the two renames of the next save, as a crash or a kill would.
void saveAndStopBetweenRenames(const fs::path& path, const std::vector<ProjectRecord>& rows) {
    // The hook runs between the two renames and ends the child with code 3, and _Exit skips
    // destructors so nothing tidies up. If the hook is never reached, the child exits with 0 and
    // EXPECT_EXIT fails.
    paradox::setBetweenRenamesHookForTests([] { std::_Exit(3); });
    (void)writeProjectTable(path, rows);
    std::_Exit(0);
}

// The stopped save runs in a death-test child, so the parent sees the files it left. Whether the
// next step is an open or another save, the result must be the newest complete data, with exactly
// p.db and p.mb in the folder.
TEST(ProjectTableDeathTest, ASaveStoppedBetweenItsRenamesLeavesAPairThatOpens) {
    struct Case {
        const char* next; // what comes after the stopped save
        bool saveAgain;
    };
    for (const Case c : {Case{"open", false}, Case{"save", true}}) {
        TempDir dir;
        const fs::path path = dir / "p.db";
        ASSERT_TRUE(writeProjectTable(path, sampleRows(2)).ok());
        const auto stopped = sampleRows(5);
        EXPECT_EXIT(saveAndStopBetweenRenames(path, stopped), testing::ExitedWithCode(3), "")
            << c.next;
        // The BLOB file is the new one, the table still the old one.
        ASSERT_NE(folderListing(dir.path()), (std::vector<std::string>{"p.db", "p.mb"}));

        // A bare open reads the five rows of the stopped save, so the open completes that save.
        auto expected = stopped;
        if (c.saveAgain) {
            expected = sampleRows(3);
            ASSERT_TRUE(writeProjectTable(path, expected).ok()) << c.next;
        }
        const auto read = readProjectTable(path);
        ASSERT_TRUE(read.ok()) << c.next << ": " << errorText(read);
        EXPECT_EQ((*read), expected) << c.next;
        EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"p.db", "p.mb"})) << c.next;
    }
}

// Temporary files written before any rename are ignored: the open returns the old rows, and the
// next save removes them. A temporary table on its own does not match the BLOB file in place, so
// it is ignored too.
TEST(ProjectTable, WhatASaveStoppedBeforeItsRenamesLeftIsIgnoredThenRemoved) {
    const auto old = sampleRows(2);
    const auto next = encodeProjectTable(sampleRows(4), "p.db").value();
    const std::string tag = "18c4f2a9b3d00e1-7f3a21c4-0";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> leftovers;
    };
    const std::vector<Case> cases = {
        {"BLOB file half written", {{".p.mb.tmp" + tag, next.mb.substr(0, 5000)}}},
        {"table half written",
         {{".p.mb.tmp" + tag, next.mb}, {".p.db.tmp" + tag, next.db.substr(0, 3000)}}},
        {"both written, nothing renamed",
         {{".p.mb.tmp" + tag, next.mb}, {".p.db.tmp" + tag, next.db}}},
        {"a table that does not fit the BLOB file in place", {{".p.db.tmp" + tag, next.db}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path path = dir / "p.db";
        ASSERT_TRUE(writeProjectTable(path, old).ok());
        for (const auto& [name, bytes] : c.leftovers)
            dir.write(name, bytes);
        const auto read = readProjectTable(path);
        ASSERT_TRUE(read.ok()) << c.what << ": " << errorText(read);
        EXPECT_EQ((*read), old) << c.what;
        ASSERT_TRUE(writeProjectTable(path, sampleRows(1)).ok()) << c.what;
        EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"p.db", "p.mb"})) << c.what;
        EXPECT_EQ(readProjectTable(path).value(), sampleRows(1)) << c.what;
    }
}

TEST(ProjectTable, AnOpenFinishesASaveStoppedBetweenItsRenames) {
    // The files as a save stopped between its renames leaves them: the new BLOB file in place,
    // the new table beside the old one.
    TempDir dir;
    const fs::path path = dir / "p.db";
    ASSERT_TRUE(writeProjectTable(path, sampleRows(2)).ok());
    const auto next = encodeProjectTable(sampleRows(4), "p.db").value();
    dir.write("p.mb", next.mb);
    dir.write(".p.db.tmp18c4f2a9b3d00e1-7f3a21c4-0", next.db);
    // The open takes the temporary table that matches the BLOB file in place and renames it, so
    // the four new rows come back and no temporary file remains.
    const auto read = readProjectTable(path);
    ASSERT_TRUE(read.ok()) << errorText(read);
    EXPECT_EQ((*read), sampleRows(4));
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"p.db", "p.mb"}));
}

// Hundreds of megabytes beyond what the table announces are refused, with the file named in the
// error. A spare 4096-byte block, or three of them, leave the read unchanged.
TEST(ProjectTable, FilesFarLargerThanTheirTableAnnouncesAreRefused) {
    constexpr std::uintmax_t kMiB = 1 << 20;
    struct Case {
        const char* what;
        const char* file;
        std::uintmax_t padding;
        bool refused;
    };
    const Case cases[] = {
        {"table padded with 200 MB", "p.db", 200 * kMiB, true},
        {"BLOB file padded with 300 MB", "p.mb", 300 * kMiB, true},
        {"table with a spare block", "p.db", 4096, false},
        {"BLOB file with spare chunks", "p.mb", 3 * 4096, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path path = dir / "p.db";
        ASSERT_TRUE(writeProjectTable(path, sampleRows(3)).ok());
        // Sparse padding: the file is that large without taking the disk space.
        fs::resize_file(dir / c.file, fs::file_size(dir / c.file) + c.padding);
        const auto read = readProjectTable(path);
        if (!c.refused) {
            ASSERT_TRUE(read.ok()) << c.what << ": " << errorText(read);
            EXPECT_EQ((*read), sampleRows(3)) << c.what;
            continue;
        }
        EXPECT_FALSE(read.ok()) << c.what;
        EXPECT_NE(errorText(read).find((dir / c.file).string()), std::string::npos)
            << c.what << ": " << errorText(read);
        EXPECT_NE(errorText(read).find("refused"), std::string::npos)
            << c.what << ": " << errorText(read);
    }
}

// Each damaged pair is read from a fresh folder, and the error must carry the kind, the file at
// fault, the TableProblem key and the engine's reason. Cutting the BLOB file to its first 4096
// bytes leaves the table's BLOB pointers past its end.
TEST(ProjectTable, DamagedFilesNameTheFileAndTheFault) {
    TempDir dir;
    ASSERT_TRUE(writeProjectTable(dir / "p.db", sampleRows(3)).ok());
    const std::string db = dir.read("p.db");
    const std::string mb = dir.read("p.mb");
    struct Case {
        const char* what;
        std::string db;
        std::optional<std::string> mb;
        const char* file;
        const char* message;
        ErrorKind kind; // what the window can do: NotFound asks for the file, Damaged for another
    };
    std::string wrongHeader = db;
    wrongHeader[0x39] = 0x55;
    std::string outOfRange = mb.substr(0, 4096);
    const std::vector<Case> cases = {
        {"truncated table", db.substr(0, db.size() - 100), mb, "p.db", "truncated",
         ErrorKind::Damaged},
        {"wrong header", wrongHeader, mb, "p.db", "wrong header", ErrorKind::Damaged},
        {"missing BLOB file", db, std::nullopt, "p.mb", "BLOB file is missing",
         ErrorKind::NotFound},
        {"BLOB pointer out of range", db, outOfRange, "p.mb", "out of range", ErrorKind::Damaged},
        {"not a table at all", "hello", mb, "p.db", "truncated", ErrorKind::Damaged},
    };
    for (const auto& c : cases) {
        TempDir d;
        d.write("p.db", c.db);
        if (c.mb)
            d.write("p.mb", *c.mb);
        const auto read = readProjectTable(d / "p.db");
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.error().kind, c.kind) << c.what;
        EXPECT_EQ(read.error().file, (d / c.file).string()) << c.what;
        EXPECT_NE(errorText(read).find((d / c.file).string()), std::string::npos)
            << c.what << ": " << errorText(read);
        EXPECT_NE(errorText(read).find(c.message), std::string::npos)
            << c.what << ": " << errorText(read);
        // Translated, the sentence keeps the file and the engine's reason as its values.
        EXPECT_EQ(read.error().key, "TableProblem") << c.what;
        ASSERT_EQ(read.error().args.size(), 2u) << c.what;
        EXPECT_EQ(read.error().args[0], (d / c.file).string()) << c.what;
        EXPECT_NE(read.error().args[1].find(c.message), std::string::npos) << c.what;
    }
    // A missing table is reported on its own terms: key TableMissing, with the path as its only
    // argument.
    const auto missing = readProjectTable(dir / "nothing.db");
    EXPECT_NE(errorText(missing).find("does not exist"), std::string::npos) << errorText(missing);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(missing.error().key, "TableMissing");
    EXPECT_EQ(missing.error().args, std::vector<std::string>{(dir / "nothing.db").string()});
}

// The BLOB file takes the case of the table's extension, P.MB for P.DB, yet reading still finds it
// after a rename to p.Mb.
TEST(ProjectTable, FindsTheBlobFileWhateverItsCase) {
    TempDir dir;
    ASSERT_TRUE(writeProjectTable(dir / "P.DB", sampleRows(2)).ok());
    ASSERT_TRUE(fs::exists(dir / "P.MB"));
    fs::rename(dir / "P.MB", dir / "p.Mb");
    const auto read = readProjectTable(dir / "P.DB");
    ASSERT_TRUE(read.ok()) << errorText(read);
    EXPECT_EQ((*read), sampleRows(2));
}

// A valid table whose only field is index is refused as Damaged, and the error names caption, the
// next field the project layout requires.
TEST(ProjectTable, NonTableFieldsAreRefused) {
    paradox::Table t;
    t.fields = {paradox::Field::alpha("index", 2)};
    t.records = {{std::string("0")}};
    const auto e = paradox::encodeTable(t, "T.DB").value();
    const auto read = decodeProjectTable(e.db, e.mb);
    EXPECT_NE(errorText(read).find("no field \"caption\""), std::string::npos) << errorText(read);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, ErrorKind::Damaged);
}

} // namespace
} // namespace halvane::program
