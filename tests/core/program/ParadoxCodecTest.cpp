/*
 * Tests the Paradox table codec. encodeTable writes a Table of fields and records as a .db table
 * file plus a .mb BLOB file in an EncodedTable, and decodeTable reads that pair back. The tests
 * compare written bytes with a fixed reference layout, round-trip many values across 1, 2 and 4
 * KiB blocks, and check that input that cannot be stored is refused with RefusedInput. They also
 * check that damaged files give Damaged with the right file named, and that a missing BLOB file
 * matters only when a record points into it. The helpers build bytes from hex text, repeating byte
 * patterns and graphic BLOBs.
 */
#include "core/program/paradox/ParadoxCodec.h"
#include "core/program/paradox/ParadoxBlobFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace halvane::program::paradox {
namespace {

// Spaces are dropped and digits are read in pairs, so "43 00" gives the bytes 0x43 and 0x00. An
// odd last digit is ignored, because a pair needs i + 1 < size.
std::string fromHex(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits.push_back(c);
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Byte i is (i * 31 + seed) mod 256, so seed 1 starts 1, 32, 63. BLOBs with different seeds or
// sizes differ, which lets a mixed-up round trip show.
Blob pattern(std::size_t size, unsigned seed) {
    Blob b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>((i * 31 + seed) & 0xFF);
    return b;
}

// An 8-byte leader, 1 0 0 1 followed by imageSize in four little-endian bytes, is followed by the
// image, whose first two bytes are set to "BM". For 292 the leader is 01 00 00 01 24 01 00 00,
// which reappears in the reference .mb at 0x1150.
Blob graphic(std::size_t imageSize, unsigned seed) {
    Blob b = {1, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        b[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(imageSize >> (8 * i));
    Blob image = pattern(imageSize, seed);
    image[0] = 'B';
    image[1] = 'M';
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

// The two-record table of the file format notes' worked example.
Table exampleTable() {
    // Records are listed in field order. The second record's text has a non-ASCII letter and its
    // integer is negative.
    Table t;
    t.fields = {Field::alpha("index", 2), Field::alpha("caption", 50), Field::longInteger("inmode"),
                Field::logical("isyesorno"), Field::graphic("Picture1")};
    t.records.push_back(
        {std::string("01"), std::string("Notdienst"), std::int32_t{1}, true, graphic(292, 1)});
    t.records.push_back({std::string("02"), std::string("Öffnungszeiten"), std::int32_t{-2}, false,
                         graphic(4992, 2)});
    return t;
}

// ASSERT_LE stops only this helper when the file is too short. Each differing byte is reported
// with its offset in hex.
void expectBytes(const std::string& file, std::size_t at, std::string_view hex) {
    const std::string expected = fromHex(hex);
    ASSERT_LE(at + expected.size(), file.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<unsigned>(static_cast<std::uint8_t>(file[at + i])),
                  static_cast<unsigned>(static_cast<std::uint8_t>(expected[i])))
            << "at offset 0x" << std::hex << at + i;
}

TEST(ParadoxCodec, WritesTheReferenceLayoutByteForByte) {
    // Block size 2 gives a .db of 0x1000 bytes. The first record starts at 0x806 and the second at
    // 0x849, and adding 52 (alpha 2 plus alpha 50) lands each check just past the two text fields.
    const EncodedTable e = encodeTable(exampleTable(), "EXAMPLE.DB", 2).value();
    ASSERT_EQ(e.db.size(), 0x1000u);
    expectBytes(e.db, 0x00,
                "43 00 00 08 02 02 02 00 00 00 01 00 01 00 01 00"
                "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                "00 05 00 00 00 00 ff 00 ff 62 00 00 00 02 01 00"
                "82 00 00 00 78 00 00 00 00 0c 01 00 00 00 1f 0f"
                "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                "00 da 01 00 00 00 20 00 0c 01 0c 01 00 00 00 00"
                "00 00 00 00 06 00 6f 01 00 00 e4 04 01 01 79 01"
                "00 00 00 00 00 00 00 00 01 02 01 32 04 04 09 01"
                "10 0a 9a 00 00 00 9f 01 00 00 a5 01 00 00 ad 01"
                "00 00 b4 01 00 00 be 01 00 00 45 58 41 4d 50 4c");
    expectBytes(e.db, 0x19F, "69 6e 64 65 78 00 63 61 70 74 69 6f 6e 00");
    expectBytes(e.db, 0x1C7, "01 00 02 00 03 00 04 00 05 00 41 4e 53 49 49 4e 54 4c 00");
    expectBytes(e.db, 0x800, "00 00 00 00 43 00 30 31 4e 6f 74 64 69 65 6e 73 74 00");
    expectBytes(e.db, 0x806 + 52, "80 00 00 01 81 3f 10 00 00 2c 01 00 00 01 00");
    expectBytes(e.db, 0x849, "30 32 d6 66 66 6e 75 6e 67 73 7a 65 69 74 65 6e 00");
    expectBytes(e.db, 0x849 + 52, "7f ff ff fe 80 ff 20 00 00 88 13 00 00 02 00");

    ASSERT_EQ(e.mb.size(), 16384u);
    expectBytes(e.mb, 0x0000, "00 01 00 02 00 82 73 02 00 29 00 00 10 00 10 00 10 40 00 00 08");
    expectBytes(e.mb, 0x0029, "a1 02");
    expectBytes(e.mb, 0x1000, "03 01 00 00 00 00 00 00 00 00 00 00");
    expectBytes(e.mb, 0x1147, "15 13 01 00 0c");
    expectBytes(e.mb, 0x1150, "01 00 00 01 24 01 00 00 42 4d");
    expectBytes(e.mb, 0x2000, "02 02 00 88 13 00 00 02 00 01 00 00 01 80 13 00 00");
}

TEST(ParadoxCodec, RoundTripsValuesAcrossBlocksAndBlobLayouts) {
    Table t;
    t.fields = {Field::alpha("name", 30), Field::longInteger("number"), Field::logical("flag"),
                Field::graphic("picture"), Field::graphic("withLeader", false, 8)};
    // Sizes around every boundary: leader, 16-byte units, the 2048 threshold, a full shared
    // block (more than 64 slots and more than 235 units), several chunks for one BLOB.
    const std::vector<std::size_t> sizes = {0,    1,    8,    9,    15,   16,  17,  2047,
                                            2048, 2049, 4087, 4088, 9000, 100, 100, 100};
    const std::vector<std::int32_t> numbers = {
        0, 1, -1, -2, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() + 1};
    // The sizes cycle through the list. Every 7th record has an empty name, every 11th leaves the
    // integer NULL and every 5th leaves the logical NULL. Size 0 leaves both BLOBs NULL. For r =
    // 3: size 9, integer -2, flag false, and a 9-byte withLeader BLOB.
    for (std::size_t r = 0; r < 150; ++r) {
        const std::size_t size = sizes[r % sizes.size()];
        Record rec(5);
        rec[0] = r % 7 == 0 ? std::string() : "Zeile " + std::to_string(r) + " é€ß";
        if (r % 11 != 0)
            rec[1] = numbers[r % numbers.size()];
        if (r % 5 != 0)
            rec[2] = r % 2 == 0;
        if (size != 0) {
            rec[3] = pattern(size, static_cast<unsigned>(r));
            // withLeader gets size % 12 bytes, so size 9000 gives it an empty BLOB, which reads
            // back as NULL.
            rec[4] = pattern(size % 12, static_cast<unsigned>(r));
        }
        t.records.push_back(std::move(rec));
    }
    for (int blockKiB : {1, 2, 4}) {
        const EncodedTable e = encodeTable(t, "T.DB", blockKiB).value();
        // Whatever the block size, the .mb grows in whole chunks.
        EXPECT_EQ(e.mb.size() % kBlobChunkSize, 0u);
        const Table back = decodeTable(e.db, e.mb).value();
        ASSERT_EQ(back.records.size(), t.records.size());
        for (std::size_t r = 0; r < t.records.size(); ++r) {
            Record expected = t.records[r];
            if (std::get<std::string>(expected[0]).empty())
                expected[0] = std::string(); // empty and NULL alpha are the same on disk
            if (auto* b = std::get_if<Blob>(&expected[4]); b && b->empty())
                expected[4] = Value{};
            EXPECT_EQ(back.records[r], expected) << "record " << r << ", blocks of " << blockKiB;
        }
        EXPECT_EQ(back.fields.size(), t.fields.size());
        // withLeader was declared with 8 and reads back with size 18.
        EXPECT_EQ(back.fields[4].size, 18);
    }
}

TEST(ParadoxCodec, RefusesWhatCannotBeStored) {
    struct Case {
        const char* what;
        std::function<void(Table&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"NULL in a required field",
         [](Table& t) {
             t.fields[2].required = true;
             t.records[1][2] = Value{};
         },
         "record 2, field inmode: a value is required"},
        {"alpha too long", [](Table& t) { t.records[0][0] = std::string("123"); },
         "field index: the text has 3 characters, the field holds 2"},
        {"Paradox NULL integer",
         [](Table& t) { t.records[0][2] = std::numeric_limits<std::int32_t>::min(); },
         "-2147483648 cannot be stored"},
        {"wrong value type", [](Table& t) { t.records[0][3] = std::int32_t{1}; },
         "expected true or false"},
        {"unsupported field type", [](Table& t) { t.fields[2].type = FieldType::Number; },
         "writes only alpha"},
        {"record too large",
         [](Table& t) {
             for (int i = 0; i < 4; ++i) {
                 t.fields.push_back(Field::alpha("wide" + std::to_string(i), 255));
                 for (auto& r : t.records)
                     r.push_back(std::string());
             }
         },
         "do not fit"},
        {"field name too long", [](Table& t) { t.fields[0].name = std::string(26, 'x'); },
         "1 to 25 characters"},
        {"missing value", [](Table& t) { t.records[1].pop_back(); }, "has 4 values for 5"},
    };
    // Each change is made to a fresh example table. Encoding must fail with RefusedInput, and its
    // message must contain the fragment. Records count from 1, so records[1] is "record 2". Four
    // alpha fields of 255 are too large for 1 KiB blocks.
    for (const auto& c : cases) {
        Table t = exampleTable();
        c.change(t);
        const auto e = encodeTable(t, "X.DB", 1);
        ASSERT_FALSE(e.ok()) << c.what << ": accepted";
        EXPECT_EQ(e.error().kind, ErrorKind::RefusedInput) << c.what;
        EXPECT_NE(e.error().message.find(c.message), std::string::npos)
            << c.what << ": " << e.error().message;
    }
}

TEST(ParadoxCodec, DamagedFilesGiveClearErrors) {
    const EncodedTable good = encodeTable(exampleTable(), "EXAMPLE.DB", 2).value();
    struct Case {
        const char* what;
        std::function<void(std::string& db, std::string& mb)> damage;
        FilePart part;
        const char* message;
    };
    // Writes raw bytes over an encoded file at an absolute offset, without changing its length.
    const auto set = [](std::string& s, std::size_t at, std::string_view hex) {
        const std::string b = fromHex(hex);
        s.replace(at, b.size(), b);
    };
    const std::vector<Case> cases = {
        {"empty table file", [](std::string& db, std::string&) { db.clear(); }, FilePart::Table,
         "truncated"},
        {"header cut", [](std::string& db, std::string&) { db.resize(0x300); }, FilePart::Table,
         "truncated"},
        {"data block cut", [](std::string& db, std::string&) { db.resize(0x900); }, FilePart::Table,
         "truncated"},
        {"not a data table", [&](std::string& db, std::string&) { set(db, 0x04, "01"); },
         FilePart::Table, "wrong header"},
        {"unknown version", [&](std::string& db, std::string&) { set(db, 0x39, "20"); },
         FilePart::Table, "wrong header"},
        {"record size disagrees", [&](std::string& db, std::string&) { set(db, 0x00, "44"); },
         FilePart::Table, "record size"},
        {"unknown field type", [&](std::string& db, std::string&) { set(db, 0x78, "7e"); },
         FilePart::Table, "unknown type"},
        {"block chain loops", [&](std::string& db, std::string&) { set(db, 0x800, "01 00"); },
         FilePart::Table, "loops"},
        {"block beyond the file", [&](std::string& db, std::string&) { set(db, 0x0E, "09 00"); },
         FilePart::Table, "block 9"},
        {"record count disagrees",
         [&](std::string& db, std::string&) { set(db, 0x06, "03 00 00 00"); }, FilePart::Table,
         "announces 3 records"},
        {"damaged block record count",
         [&](std::string& db, std::string&) { set(db, 0x804, "40 00"); }, FilePart::Table,
         "damaged record count"},
        {"BLOB file empty", [](std::string&, std::string& mb) { mb.clear(); }, FilePart::Blob,
         "truncated"},
        {"BLOB file wrong header", [&](std::string&, std::string& mb) { set(mb, 0, "05"); },
         FilePart::Blob, "wrong header"},
        {"BLOB file cut", [](std::string&, std::string& mb) { mb.resize(0x2100); }, FilePart::Blob,
         "out of range"},
        {"BLOB pointer past the file",
         [&](std::string& db, std::string&) { set(db, 0x806 + 57, "3f 90 00 00"); }, FilePart::Blob,
         "out of range"},
        {"BLOB pointer to an unused slot",
         [&](std::string& db, std::string&) { set(db, 0x806 + 57, "3e 10 00 00"); }, FilePart::Blob,
         "unused slot"},
        {"BLOB length disagrees",
         [&](std::string& db, std::string&) { set(db, 0x849 + 61, "89 13"); }, FilePart::Blob,
         "disagrees"},
        {"BLOB pointer to the header block",
         [&](std::string& db, std::string&) { set(db, 0x806 + 57, "3f 00 00 00"); }, FilePart::Blob,
         "out of range"},
    };
    // Each case damages copies of one good pair encoded with 2 KiB blocks. The error must be
    // Damaged and must name X.DB or X.MB, whichever holds the fault.
    for (const auto& c : cases) {
        std::string db = good.db;
        std::string mb = good.mb;
        c.damage(db, mb);
        const auto read = decodeTable(db, mb, "X.DB", "X.MB");
        ASSERT_FALSE(read.ok()) << c.what << ": accepted";
        EXPECT_EQ(read.error().kind, ErrorKind::Damaged) << c.what;
        EXPECT_EQ(read.error().file, c.part == FilePart::Table ? "X.DB" : "X.MB") << c.what;
        EXPECT_NE(read.error().message.find(c.message), std::string::npos)
            << c.what << ": " << read.error().message;
    }
}

TEST(ParadoxCodec, BlobFileIsNeededOnlyWhenARecordPointsIntoIt) {
    Table t = exampleTable();
    EncodedTable e = encodeTable(t, "X.DB").value();
    // What a reader takes from each file: the whole of what the writer wrote, no more.
    EXPECT_EQ(announcedTableSize(e.db.substr(0, kTableSizePrefix)).value(), e.db.size());
    EXPECT_EQ(blobFileExtent(e.db).value(), e.mb.size());
    // With a graphic present, decoding without the .mb fails with NotFound. The error names the
    // first record and field that point into the BLOB file.
    const auto withoutBlobFile = decodeTable(e.db, std::nullopt);
    ASSERT_FALSE(withoutBlobFile.ok()) << "accepted without the BLOB file";
    EXPECT_EQ(withoutBlobFile.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(withoutBlobFile.error().file, "BLOB file");
    EXPECT_NE(withoutBlobFile.error().message.find("record 1, field Picture1: the BLOB file is "
                                                   "missing"),
              std::string::npos)
        << withoutBlobFile.error().message;
    // Once every graphic is NULL, the extent is 0 and the .db decodes on its own.
    for (auto& r : t.records)
        r[4] = Value{};
    e = encodeTable(t, "X.DB").value();
    EXPECT_EQ(decodeTable(e.db, std::nullopt).value().records.size(), 2u);
    EXPECT_EQ(blobFileExtent(e.db).value(), 0u);
}

TEST(ParadoxCodec, EmptyTableHasNoBlocks) {
    Table t = exampleTable();
    t.records.clear();
    const EncodedTable e = encodeTable(t, "X.DB").value();
    // With no records, only the 0x800-byte header is written, and the .mb is a single chunk.
    EXPECT_EQ(e.db.size(), 0x800u);
    EXPECT_EQ(e.mb.size(), kBlobChunkSize);
    const Table back = decodeTable(e.db, e.mb).value();
    EXPECT_TRUE(back.records.empty());
    // Field lookup ignores case: "ISYESORNO" finds "isyesorno", the fourth field.
    EXPECT_EQ(back.fieldIndex("ISYESORNO"), 3);
}

} // namespace
} // namespace halvane::program::paradox
