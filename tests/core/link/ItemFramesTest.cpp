/*
 * Checks how planProgramUpload turns upload rows into item frames for a sign. Animation rows
 * become one frame each, whose content is a device code worked out from the catalogue, the
 * language and the sign family. Text rows become several bitmap frames, cut from the model's
 * variant of the row's picture. Frame bytes are read at fixed offsets from the frame start, so the
 * offset constants must follow the frame layout. Rows that cannot be sent must show up in
 * plan.problems with no frame. animationDeviceCode, bitmapModeByte, bitmapFileForModel and
 * bitmapVariantForModel are also checked on their own.
 */
#include "core/link/ItemFrames.h"
#include "core/animations/AnimationCatalogue.h"
#include "core/app/Settings.h"
#include "core/link/CommandFrame.h"
#include "core/render/BmpCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

// Ten characters fill the ten address bytes after FF 00, which puts the sequence byte at offset
// 12.
constexpr std::string_view kAddress = "LD010-0001";
// Offsets inside an item frame: FF 00, 10 address bytes, sequence, then the body.
constexpr std::size_t kSequenceAt = 12;
constexpr std::size_t kBody = 13;
// 13 + 15 + 1 + 4 = 33. Each later field follows at the distance given, so entry is 34, exit 35,
// speed 36, kind 39, part 40 and content 41.
constexpr std::size_t kOutsideAt = kBody + 15 + 1 + 4;
constexpr std::size_t kEntryAt = kOutsideAt + 1;
constexpr std::size_t kExitAt = kEntryAt + 1;
constexpr std::size_t kSpeedAt = kExitAt + 1;
// The two bytes between speed and kind are not inspected by these tests.
constexpr std::size_t kKindAt = kSpeedAt + 3;
constexpr std::size_t kPartAt = kKindAt + 1;
constexpr std::size_t kContentAt = kPartAt + 1;

// Builds an animation row whose kind (nameint) is its catalogue position. The fixed modes, speed
// and stop time keep frames comparable across tests.
UploadRow animationRow(int index, int kind) {
    UploadRow row;
    row.index = index;
    row.nameint = kind;
    row.inmodeint = 1;
    row.outmodeint = 2;
    row.inspeed = 3;
    row.stoptime = 4;
    return row;
}

// catalogueNumbers 1..20 map position n to animation n. French sends the number unchanged, so the
// content byte equals the row kind. special moves sequence numbering to start at 100.
UploadPlanInput input(bool special = false) {
    UploadPlanInput in;
    in.address = std::string(kAddress);
    in.modelString = "LD010-0001";
    in.specialProgram = special;
    in.catalogueNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    in.language = "FRANCAIS";
    return in;
}

// Content runs from offset 41 to three bytes before the end, and the last two of those are the FF
// 27 checked below. For example, a 45-byte frame holds 45 - 41 - 3 = 1 content byte.
std::size_t contentLength(const ItemFrame& f) {
    return f.bytes.size() - kContentAt - 3;
}

TEST(ItemFrames, AnimationRowsNumberFromOneOrHundred) {
    const std::vector<UploadRow> rows = {animationRow(0, 3), animationRow(1, 7),
                                         animationRow(2, 12)};
    for (const bool special : {false, true}) {
        const UploadPlan plan = planProgramUpload(input(special), rows);
        ASSERT_TRUE(plan.problems.empty());
        ASSERT_EQ(plan.frames.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const ItemFrame& f = plan.frames[i];
            // The sequence counts rows from 1 in a normal program and from 100 in a special one,
            // so the third row gets 3 or 102.
            EXPECT_EQ(f.bytes[kSequenceAt], (special ? 100 : 1) + i);
            EXPECT_EQ(contentLength(f), 1u);
            EXPECT_EQ(f.bytes[kContentAt], rows[i].nameint); // French: the number itself
            // With a single content byte the checksum equals that byte, e.g. 12 for the third row.
            EXPECT_EQ(f.checksum, f.bytes[kContentAt]);
            EXPECT_EQ(f.bytes[kPartAt], 0x01);
            EXPECT_EQ(f.bytes[f.bytes.size() - 2], 0xFF);
            EXPECT_EQ(f.bytes.back(), 0x27);
        }
    }
}

// Round trip: the sign-side parser must read the planned bytes back as command 1 to kAddress, with
// the item trailer.
TEST(ItemFrames, FramesAreWhatTheSignParses) {
    const UploadPlan plan = planProgramUpload(input(), {animationRow(0, 5)});
    CommandFrameParser parser;
    parser.feed(plan.frames[0].bytes);
    const auto event = parser.next();
    ASSERT_TRUE(event);
    ASSERT_EQ(event->kind, CommandStreamEvent::Kind::Frame);
    EXPECT_EQ(event->frame.address, kAddress);
    EXPECT_EQ(event->frame.command, 1);
    EXPECT_EQ(event->frame.trailer, kTrailerItem);
}

TEST(ItemFrames, DeviceCodeFollowsFamilyAndLanguage) {
    // The table maps n to n for 1..150, so only family and language change the result. ENGLISH 20
    // gives 97 = 3 × 20 + 35 + 2, as in the catalogue test below, while ENGLISH 30 stays 30.
    // FRANCAIS and an FP sign keep the number itself.
    std::vector<int> table;
    for (int n = 1; n <= 150; ++n)
        table.push_back(n);
    struct Case {
        int kind;
        bool fp;
        const char* language;
        int code;
    };
    const Case cases[] = {
        {20, false, "ENGLISH", 97},   {20, false, "FRANCAIS", 20},     {6, false, "NEDERLANDS", 83},
        {11, false, "ITALIANO", 84},  {17, false, "Chinese", 87},      {29, false, "ENGLISH", 124},
        {127, false, "ENGLISH", 129}, {142, false, "NEDERLANDS", 145}, {30, false, "ENGLISH", 30},
        {20, true, "ENGLISH", 20},
    };
    for (const Case& c : cases) {
        const auto code = animationDeviceCode(c.kind, c.fp, table, c.language);
        ASSERT_TRUE(code) << c.kind;
        EXPECT_EQ(*code, c.code) << c.kind << " " << c.language;
    }
    // Kind 151 lies past the 150-entry table and yields no code.
    EXPECT_FALSE(animationDeviceCode(151, false, table, "ENGLISH"));
}

// Settings whose Animination code table (1..9) is not the catalogue: the sign must get the
// animation whose name and preview the user chose, catalogue[position - 1].
TEST(ItemFrames, AnimationRowsCarryTheChosenCatalogueNumber) {
    struct Case {
        const char* language;
        int family;
        bool fpInUse;
        std::vector<std::uint8_t> codes; // of the rows at positions 1, 2, ...
    };
    const Case cases[] = {
        // catalogue 17, 3, 7, 20 (SpecilList, then LDList)
        {"FRANCAIS", 2, false, {17, 3, 7, 20}},
        {"ENGLISH", 2, false, {3 * 17 + 35 + 2, 3, 7, 3 * 20 + 35 + 2}},
        // catalogue 17, 5, 29 (SpecilList, then GBList)
        {"NEDERLANDS", 1, false, {3 * 17 + 35 + 3, 5, 3 * 29 + 35 + 3}},
        // an FP sign among the targets gets the position itself
        {"ENGLISH", 0, true, {1, 2}},
    };
    for (const Case& c : cases) {
        test::TempDir folder;
        // The Animination section gives Animation1..9 the code 1. Codes taken from that table
        // would differ from the catalogue numbers expected below.
        std::string ini = "[Language]\r\nLanguage=" + std::string(c.language) +
                          "\r\n[Animination]\r\ntotal=50\r\n";
        for (int n = 1; n <= 9; ++n)
            ini += "Animation" + std::to_string(n) + "=1\r\n";
        ini += "[AnimationList]\r\nLDList=3,7,20\r\nSpecilList=17\r\nGBList=5,29\r\n";
        folder.write("tiaoping.ini", ini);
        const app::Settings settings(folder.path());
        animations::AnimationCatalogue catalogue;
        // Fills the catalogue for the given family from AnimationList, SpecilList first. Family 2
        // gives 17, 3, 7, 20 and family 1 gives 17, 5, 29.
        ASSERT_TRUE(GetAnimationList(catalogue, settings, folder.path(), c.family, c.fpInUse));

        UploadPlanInput in = input();
        in.fpFamilyInTargets = c.fpInUse;
        in.catalogueNumbers = catalogue.numbers;
        in.language = settings.language();
        std::vector<UploadRow> rows;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            rows.push_back(animationRow(static_cast<int>(i), static_cast<int>(i) + 1));
        const UploadPlan plan = planProgramUpload(in, rows);
        // gtest evaluates the streamed message only when the assertion fails, so problems[0] is
        // read only when problems is non-empty.
        ASSERT_TRUE(plan.problems.empty()) << c.language << ": " << plan.problems[0].second;
        ASSERT_EQ(plan.frames.size(), c.codes.size());
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            // For animation rows the kind byte and the content byte carry the same code.
            EXPECT_EQ(plan.frames[i].bytes[kKindAt], c.codes[i]) << c.language << " row " << i;
            EXPECT_EQ(plan.frames[i].bytes[kContentAt], c.codes[i]) << c.language << " row " << i;
        }
    }
}

TEST(ItemFrames, AnimationRowsOutsideTheCatalogueAreReportedNotSent) {
    struct Case {
        std::vector<int> catalogue;
        int position;
        const char* why;
    };
    // Each of these gives exactly one problem naming its reason, and no frame. The cases are
    // position 3 in a two-entry catalogue, any position in an empty catalogue, and catalogue
    // values 250 or 0, which lie outside 1..200.
    const Case cases[] = {
        {{3, 7}, 3, "position 3 is not in the animation catalogue"},
        {{}, 1, "position 1 is not in the animation catalogue"},
        {{3, 250}, 2, "designates animation 250, outside 1..200"},
        {{0}, 1, "designates animation 0, outside 1..200"},
    };
    for (const Case& c : cases) {
        UploadPlanInput in = input();
        in.catalogueNumbers = c.catalogue;
        const UploadPlan plan = planProgramUpload(in, {animationRow(0, c.position)});
        EXPECT_TRUE(plan.frames.empty()) << c.why;
        ASSERT_EQ(plan.problems.size(), 1u) << c.why;
        EXPECT_NE(plan.problems[0].second.find(c.why), std::string::npos)
            << plan.problems[0].second;
    }
}

TEST(ItemFrames, FlagsAndModes) {
    UploadRow row = animationRow(0, 1);
    row.openingHoursChecked = false;
    row.inspeed = 0x13;
    // openingHoursChecked false puts 1 in the outside byte. Without the extra flags only the low
    // four bits of inspeed 0x13 survive, giving 0x03.
    const ItemFrame plain = planProgramUpload(input(), {row}).frames[0];
    EXPECT_EQ(plain.bytes[kOutsideAt], 1);
    EXPECT_EQ(plain.bytes[kSpeedAt], 0x03); // no inverse: low four bits only
    row.fontbold = 0x10;
    row.staticRow = true;
    // With fontbold 0x10 and staticRow set, the speed byte keeps all of 0x13 and gains 0x80 and
    // 0x40, which makes 0xD3.
    const ItemFrame inverse = planProgramUpload(input(), {row}).frames[0];
    EXPECT_EQ(inverse.bytes[kSpeedAt], 0x80 | 0x40 | 0x13);
    // Modes 3 and 4 map to 0xFF and 0xFE, and mode 7 passes through unchanged.
    EXPECT_EQ(bitmapModeByte(3), 0xFF);
    EXPECT_EQ(bitmapModeByte(4), 0xFE);
    EXPECT_EQ(bitmapModeByte(7), 7);
}

TEST(ItemFrames, TextRowsSplitIntoBitmapFrames) {
    test::TempDir dir;
    struct Case {
        const char* model;
        int width, height;
        std::vector<std::uint8_t> kinds, parts, sequences;
        std::size_t frameBytes;
    };
    // Pictures pack one bit per pixel. 144 × 16 / 8 = 288 bytes make three 96-byte frames, 480 ×
    // 16 / 8 = 960 make ten, and 144 × 24 / 8 = 432 make two 216-byte frames on the HD model. In
    // the wide case the last two frames switch kind from 0xF6 to 0xF7 and sequence from 1 to 2,
    // while the part byte keeps counting up.
    const Case cases[] = {
        {"LD010-0001", 144, 16, {0xF5, 0xF5, 0xF5}, {0x30, 0x31, 0x32}, {1, 1, 1}, 96},
        {"LD010-0001",
         480,
         16,
         {0xF6, 0xF6, 0xF6, 0xF6, 0xF6, 0xF6, 0xF6, 0xF6, 0xF7, 0xF7},
         {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9},
         {1, 1, 1, 1, 1, 1, 1, 1, 2, 2},
         96},
        {"HD210-0001", 144, 24, {0xF5, 0xF5}, {0x20, 0x21}, {1, 1}, 216},
        {"LD010-0001", 0, 16, {}, {}, {}, 96},
    };
    for (const Case& c : cases) {
        // The picture is named after the model's first three characters, which is the variant the
        // planner derives from row.bmp.
        const std::string code = std::string(c.model).substr(0, 3);
        render::Bitmap picture(c.width, c.height);
        if (c.width > 0) {
            picture.setPixel(0, 0, render::kPureRed);
            ASSERT_TRUE(render::writeBmpFile(dir / ("row_" + code + ".bmp"), picture,
                                             render::BmpDepth::FourBit16Colour));
        } else {
            // A width of 0 puts a file that is not a BMP at the expected name.
            dir.write("row_" + code + ".bmp", "not a bitmap");
        }
        UploadRow row = animationRow(0, kKindText);
        row.inmodeint = 3;
        // row.bmp itself is never written. The planner reads the variant file derived from this
        // path.
        row.dirstr = (dir / "row.bmp").string();
        UploadPlanInput in = input();
        in.modelString = c.model;
        in.address = c.model;
        const UploadPlan plan = planProgramUpload(in, {row});
        if (c.width == 0) {
            // An unreadable picture is reported, not sent.
            EXPECT_EQ(plan.problems.size(), 1u);
            continue;
        }
        ASSERT_TRUE(plan.problems.empty()) << plan.problems[0].second;
        ASSERT_EQ(plan.frames.size(), c.kinds.size()) << c.width;
        for (std::size_t j = 0; j < plan.frames.size(); ++j) {
            const ItemFrame& f = plan.frames[j];
            EXPECT_EQ(f.bytes[kKindAt], c.kinds[j]) << j;
            EXPECT_EQ(f.bytes[kPartAt], c.parts[j]) << j;
            EXPECT_EQ(f.bytes[kSequenceAt], c.sequences[j]) << j;
            EXPECT_EQ(f.bytes[kEntryAt], 0xFF);
            EXPECT_EQ(f.bytes[kExitAt], 0xFF);
            EXPECT_EQ(contentLength(f), c.frameBytes);
        }
        // Only pixel (0,0) is set, so content byte 0 is 0x80. Every other byte is zero, so the
        // checksum is 0x80 too.
        EXPECT_EQ(plan.frames[0].bytes[kContentAt], 0x80); // pixel (0,0): bit 7 of byte 0
        EXPECT_EQ(plan.frames[0].checksum, 0x80);
    }
}

// Every model reads one of the ten files the renderer writes: its own variant, the designed
// LD0/LD1 of GB2/GB3, or - for a model without a variant of its own - its family's (borrowed).
TEST(ItemFrames, VariantFileForModel) {
    struct Case {
        const char* model;
        const char* file;
        bool borrowed;
    } cases[] = {
        {"LD010-0001", "/p/abc_LD0.bmp", false}, {"LD110-0001", "/p/abc_LD1.bmp", false},
        {"GB010-0001", "/p/abc_GB0.bmp", false}, {"GB110-0001", "/p/abc_GB1.bmp", false},
        {"GB210-0001", "/p/abc_LD0.bmp", false}, {"GB310-0001", "/p/abc_LD1.bmp", false},
        {"HD310-0001", "/p/abc_HD3.bmp", false}, {"CF010-0001", "/p/abc_CF0.bmp", false},
        {"FP010-0001", "/p/abc_FP0.bmp", false}, {"FP123-4567", "/p/abc_FP0.bmp", true},
        {"FP210-0001", "/p/abc_FP0.bmp", true},  {"FP310-0001", "/p/abc_FP0.bmp", true},
        {"LD210-0001", "/p/abc_LD0.bmp", true},  {"LD310-0001", "/p/abc_LD0.bmp", true},
        {"GB410-0001", "/p/abc_GB0.bmp", true},  {"CF110-0001", "/p/abc_CF0.bmp", true},
        {"HD010-0001", "/p/abc_HD1.bmp", true},  {"HD710-0001", "/p/abc_HD4.bmp", true},
        {"88810-0001", "/p/abc_LD0.bmp", true},  {"ZZ010-0001", "/p/abc_LD0.bmp", true},
    };
    for (const Case& c : cases) {
        // The variant tag goes in before .bmp, e.g. /p/abc.bmp becomes /p/abc_LD1.bmp for LD110.
        // GB2 and GB3 read the LD files without counting as borrowed. Unknown prefixes such as 888
        // and ZZ0 borrow LD0.
        EXPECT_EQ(bitmapFileForModel("/p/abc.bmp", c.model), c.file) << c.model;
        EXPECT_EQ(bitmapVariantForModel(c.model).borrowed, c.borrowed) << c.model;
    }
}

// An FP1 sign (serial AF123-4567) gets its text rows from the FP0 bitmap, animations and all,
// instead of no upload for want of a file of its own.
TEST(ItemFrames, ModelWithoutItsOwnVariantSendsItsFamilysBitmap) {
    test::TempDir dir;
    render::Bitmap picture(96, 16);
    picture.setPixel(0, 0, render::kPureRed);
    ASSERT_TRUE(
        render::writeBmpFile(dir / "row_FP0.bmp", picture, render::BmpDepth::FourBit16Colour));
    UploadRow text = animationRow(0, kKindText);
    text.dirstr = (dir / "row.bmp").string();
    UploadPlanInput in = input();
    // The address differs from the model string, and the variant follows modelString (FP123
    // borrows FP0).
    in.address = "AF123-4567";
    in.modelString = "FP123-4567";
    in.fpFamilyInTargets = true;
    const UploadPlan plan = planProgramUpload(in, {text, animationRow(1, 5)});
    ASSERT_TRUE(plan.problems.empty()) << plan.problems[0].second;
    // 96 × 16 / 8 = 192 bytes give two 96-byte frames. They are followed by the animation frame,
    // whose content is catalogue position 5, i.e. 5.
    ASSERT_EQ(plan.frames.size(), 3u); // two bitmap frames, one animation
    EXPECT_EQ(plan.frames[0].bytes[kKindAt], kWireBitmap);
    EXPECT_EQ(contentLength(plan.frames[0]), 96u);
    EXPECT_EQ(plan.frames[2].bytes[kContentAt], 5);
}

} // namespace
} // namespace halvane::link
