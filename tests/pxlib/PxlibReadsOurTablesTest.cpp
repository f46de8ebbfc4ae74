// pxlib reads the .DB files we write. Only the table file is given to it: Debian's pxlib 0.6.8
// crashes on every well-formed BLOB file (its scan of shared blocks overflows a buffer), so the
// BLOB side is checked by our own reader and by the byte layout test.

#include "core/app/TextEncoding.h"
#include "core/program/ProjectTable.h"
#include "core/program/paradox/ParadoxFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
extern "C" { // the C header does not declare its linkage
#include <paradox.h>
}

#include <cstdio>
#include <memory>

namespace halvane {
namespace {

using test::TempDir;

// Holds one pxlib document opened on a .DB file for the length of a test. The constructor takes
// four steps (boot, new, fopen, open) and the destructor undoes each of them in reverse. Copying
// is deleted so each handle has a single owner.
class PxlibTable {
  public:
    explicit PxlibTable(const std::filesystem::path& path) {
        PX_boot();
        doc_ = PX_new();
        file_ = std::fopen(path.c_str(), "rb"); // PX_open_file would open it for writing
        // The document is opened only when both it and the file exist; otherwise opened_ stays
        // false, which the tests assert before any read.
        if (doc_ && file_)
            opened_ = PX_open_fp(doc_, file_) == 0;
    }
    ~PxlibTable() {
        // PX_close runs only after a successful open, and before fclose, because the document
        // reads through file_. PX_delete still frees a document that never opened.
        if (doc_) {
            if (opened_)
                PX_close(doc_);
            PX_delete(doc_);
        }
        if (file_)
            std::fclose(file_);
        PX_shutdown();
    }
    PxlibTable(const PxlibTable&) = delete;
    PxlibTable& operator=(const PxlibTable&) = delete;

    bool opened() const { return opened_; }
    int records() { return PX_get_num_records(doc_); }
    int fieldCount() { return PX_get_num_fields(doc_); }
    pxfield_t* field(int i) { return PX_get_field(doc_, i); }

    // The raw record and the offset of each field in it.
    std::vector<char> record(int n) {
        // The buffer takes the record size from the header pxlib read, so it holds one whole
        // record. A failed read empties it, which the tests check with rec.empty().
        std::vector<char> data(static_cast<std::size_t>(doc_->px_head->px_recordsize));
        if (!PX_get_record(doc_, n, data.data()))
            data.clear();
        return data;
    }
    // Fields sit back to back, so a field starts at the sum of the lengths before it. With lengths
    // 40 and 4, field 2 starts at 44.
    int offsetOf(int fieldNo) {
        int at = 0;
        for (int i = 0; i < fieldNo; ++i)
            at += field(i)->px_flen;
        return at;
    }
    std::string alpha(std::vector<char>& rec, int fieldNo) {
        char* value = nullptr;
        std::string out;
        // A result above zero with a non-null value means pxlib allocated a string. It is copied
        // and then released through the document's own free callback; anything else yields an
        // empty string.
        if (PX_get_data_alpha(doc_, rec.data() + offsetOf(fieldNo), field(fieldNo)->px_flen,
                              &value) > 0 &&
            value) {
            out = value;
            doc_->free(doc_, value);
        }
        return out;
    }
    long integer(std::vector<char>& rec, int fieldNo) {
        long v = 0;
        PX_get_data_long(doc_, rec.data() + offsetOf(fieldNo), 4, &v);
        return v;
    }
    int logical(std::vector<char>& rec, int fieldNo) {
        char v = 0;
        // -1 marks a failed read, so it can never equal the 0 or 1 the tests expect.
        if (PX_get_data_byte(doc_, rec.data() + offsetOf(fieldNo), 1, &v) <= 0)
            return -1;
        return v;
    }

  private:
    pxdoc_t* doc_ = nullptr;
    FILE* file_ = nullptr;
    bool opened_ = false;
};

TEST(PxlibReadsOurTables, ProjectTableOpensWithItsSchemaAndValues) {
    TempDir dir;
    // Five rows vary index, caption, inmode and the flag. The caption has a non-ASCII letter, and
    // inmode runs from -2 to 2 so negative integers are checked too.
    std::vector<program::ProjectRecord> rows(5);
    for (int i = 0; i < 5; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)];
        r.index = std::to_string(i);
        r.caption = "Öffnungszeiten " + std::to_string(i);
        r.text = "Pharmacie de garde";
        r.inmode = i - 2;
        r.inspeed = 133;
        r.time = "0";
        r.name = "241";
        r.isyesorno = i % 2 == 0;
        r.GB_HDID = 2;
        // The two pictures make the writer produce BLOB data as well, which this test never opens.
        r.pictures[0] = std::vector<std::uint8_t>(70, 'B');
        r.pictures[4] = std::vector<std::uint8_t>(3000, 'M');
    }
    const auto path = dir / "PROJECT.DB";
    ASSERT_TRUE(writeProjectTable(path, rows).ok());

    PxlibTable px(path);
    ASSERT_TRUE(px.opened());
    ASSERT_EQ(px.records(), 5);
    const auto& fields = program::projectTableFields();
    // The writer's own field list is the reference: pxlib must report the same names, type codes
    // and lengths, in the same order.
    ASSERT_EQ(px.fieldCount(), static_cast<int>(fields.size()));
    for (int i = 0; i < px.fieldCount(); ++i) {
        EXPECT_EQ(px.field(i)->px_fname, fields[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(px.field(i)->px_ftype,
                  static_cast<char>(fields[static_cast<std::size_t>(i)].type));
        EXPECT_EQ(px.field(i)->px_flen, fields[static_cast<std::size_t>(i)].size);
    }
    for (int k = 0; k < 5; ++k) {
        auto rec = px.record(k);
        ASSERT_FALSE(rec.empty()) << "record " << k;
        const int row = 4 - k; // descending order
        EXPECT_EQ(px.alpha(rec, 0), std::to_string(row));
        // Text is stored in Windows-1252, so the expected caption is the UTF-8 literal converted
        // the same way.
        EXPECT_EQ(px.alpha(rec, 1),
                  app::utf8ToWindows1252("Öffnungszeiten " + std::to_string(row)));
        // Field 4 holds inmode. Record 0 is row 4, whose inmode is 4 - 2 = 2.
        EXPECT_EQ(px.integer(rec, 4), row - 2);
        EXPECT_EQ(px.integer(rec, 6), 133);
        EXPECT_EQ(px.alpha(rec, 10), "241");
        // pxlib gives the logical as 1 or 0. Record 0 is row 4, which is even, so it reads 1.
        EXPECT_EQ(px.logical(rec, 34), row % 2 == 0 ? 1 : 0);
        EXPECT_EQ(px.integer(rec, 35), 2);
    }
}

TEST(PxlibReadsOurTables, RecordsSpanningManyBlocksKeepTheirOrder) {
    TempDir dir;
    // Three field types over 500 rows, so the records span many blocks and their order across
    // block boundaries is checked.
    program::paradox::Table t;
    t.fields = {program::paradox::Field::alpha("name", 40),
                program::paradox::Field::longInteger("number"),
                program::paradox::Field::logical("flag")};
    for (int i = 0; i < 500; ++i)
        t.records.push_back({"row " + std::to_string(i), std::int32_t{i * 1000 - 7}, i % 3 == 0});
    // The same table is written to a separate file for each block size of 1, 2 and 4 KiB, and each
    // file is read back on its own.
    for (int blockKiB : {1, 2, 4}) {
        const auto path = dir / ("MANY" + std::to_string(blockKiB) + ".DB");
        ASSERT_TRUE(program::paradox::writeTableFiles(path, t, blockKiB).ok());
        PxlibTable px(path);
        ASSERT_TRUE(px.opened());
        ASSERT_EQ(px.records(), 500);
        // Every 37th record is sampled (0, 37, ... 481): fourteen records spread over the whole
        // file.
        for (int i = 0; i < 500; i += 37) {
            auto rec = px.record(i);
            ASSERT_FALSE(rec.empty());
            EXPECT_EQ(px.alpha(rec, 0), "row " + std::to_string(i));
            EXPECT_EQ(px.integer(rec, 1), i * 1000 - 7);
            EXPECT_EQ(px.logical(rec, 2), i % 3 == 0 ? 1 : 0);
        }
    }
}

} // namespace
} // namespace halvane
