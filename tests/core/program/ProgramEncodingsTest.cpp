/*
 * Pins the fixed encodings a program row passes through between the editor's choosers and the
 * stored record: kind, speed, entry-effect and size codes, caption parts, text bitmap file names,
 * and a SHA-256 helper. Most tests compare a free function's result on literal inputs with a
 * literal. Where one function inverts another, both directions are checked.
 */
#include "core/program/Captions.h"
#include "core/program/KindCodes.h"
#include "core/program/SizeCodes.h"
#include "core/program/SpeedTable.h"
#include "core/program/TextBitmapFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::program {
namespace {

// Only position 2 is checked with other animations, and it stores the animation plus one, so 3
// gives 4 and 199 gives 200. The other positions each give one fixed code.
TEST(KindCodes, ChooserPositionsGiveTheStoredKindCodes) {
    struct Case {
        int position;
        int animation;
        int code;
    } cases[] = {{0, 0, 241}, {1, 0, 246}, {2, 0, 1},   {2, 3, 4}, {2, 199, 200},
                 {3, 0, 238}, {4, 0, 239}, {5, 0, 240}, {6, 0, 42}};
    for (const Case& c : cases)
        EXPECT_EQ(kindCodeForChooser(c.position, c.animation), c.code) << c.position;
}

// Both ends of the animation range, 1 and 200, map back to the animation kind. Codes in the gaps,
// and 0, give an empty result.
TEST(KindCodes, CodesMapBackToKinds) {
    EXPECT_EQ(ledProgramOfCode(1), TLedProgram::mbAnimination);
    EXPECT_EQ(ledProgramOfCode(200), TLedProgram::mbAnimination);
    EXPECT_EQ(ledProgramOfCode(238), TLedProgram::mbdate);
    EXPECT_EQ(ledProgramOfCode(246), TLedProgram::mbtext2);
    for (int unused : {0, 201, 237, 242, 245, 247, 255})
        EXPECT_FALSE(ledProgramOfCode(static_cast<std::uint8_t>(unused))) << unused;
}

// Speedchange's first argument picks the list, 0 for inspeed and 1 for stoptime. A code found in
// neither list, such as inspeed 4 or stoptime 0, comes back as position 3.
TEST(SpeedTable, SlidersAndSpeedchangeAreInverse) {
    const int inspeed[] = {7, 5, 3, 2, 1};
    const int stoptime[] = {1, 3, 5, 7, 9};
    for (int position = 1; position <= 5; ++position) {
        EXPECT_EQ(inspeedForSlider(position), inspeed[position - 1]);
        EXPECT_EQ(stoptimeForSlider(position), stoptime[position - 1]);
        EXPECT_EQ(Speedchange(0, inspeed[position - 1]), position);
        EXPECT_EQ(Speedchange(1, stoptime[position - 1]), position);
    }
    EXPECT_EQ(Speedchange(0, 4), 3) << "a code outside the table shows the middle position";
    EXPECT_EQ(Speedchange(1, 0), 3);
}

// Positions 0 to 15 store the position plus one, but position 16 skips code 17. The reverse lookup
// undoes both rules.
TEST(SpeedTable, EntryEffectPositionSixteenIsStoredAsEighteen) {
    EXPECT_EQ(entryModeCodeForPosition(0), 1);
    EXPECT_EQ(entryModeCodeForPosition(15), 16);
    EXPECT_EQ(entryModeCodeForPosition(16), 18);
    EXPECT_EQ(entryListPositionForCode(18), 16);
    EXPECT_EQ(entryListPositionForCode(16), 15);
    EXPECT_EQ(entryListPositionForCode(1), 0);
}

TEST(SizeCodes, TextAndClockTables) {
    EXPECT_EQ(textSizeValues(-1).sizeCode, 0x50);
    EXPECT_EQ(textSizeValues(3).fontsize, 17);
    EXPECT_EQ(textSizeValues(3).sizeCode, 0xA0);
    EXPECT_EQ(clockSizeValues(ClockSize::Large).sizeCode, 0x40);
    EXPECT_EQ(clockSizeValues(ClockSize::Small).fontsize, 9);
    EXPECT_EQ(textSizeEntryOfCode(0x6F), 0);
    EXPECT_EQ(textSizeEntryOfCode(0x70), -1);
    EXPECT_EQ(textSizeEntryOfCode(0x95), 2);
    struct Case {
        int fontsize;
        int any;
        int text;
    } cases[] = {{0, 0, 0x11},     {8, 0x11, 0x50},  {9, 0x20, 0x60},
                 {10, 0x11, 0x70}, {12, 0x30, 0x80}, {14, 0x11, 0x90},
                 {16, 0x40, 0x90}, {17, 0x11, 0xA0}, {11, 0x11, 0x11}};
    // With 0x11 as the fallback, the generic table knows only 9, 12 and 16, so 8, 10, 14 and 17
    // fall back there but still get a text code. 0 and 11 fall back in both tables, and text sizes
    // 14 and 16 share code 0x90.
    for (const Case& c : cases) {
        EXPECT_EQ(sizeCodeFromFontsizeOnOpen(c.fontsize, 0x11), c.any) << c.fontsize;
        EXPECT_EQ(textSizeCodeFromFontsizeOnOpen(c.fontsize, 0x11), c.text) << c.fontsize;
    }
}

// The split is at the first colon: the digits before it are the number and anything earlier is the
// prefix. So "3:12:30 clock" keeps ":12:30 clock" as its rest.
TEST(Captions, SplitKeepsPrefixNumberAndLabel) {
    struct Case {
        const char* caption;
        const char* prefix;
        const char* number;
        const char* rest;
    } cases[] = {
        {"12:Texte.11", "", "12", ":Texte.11"},
        {"14/3 To 2/4  12:Texte.11", "14/3 To 2/4  ", "12", ":Texte.11"},
        {"3:12:30 clock", "", "3", ":12:30 clock"},
        {"no colon", "no colon", "", ""},
    };
    for (const Case& c : cases) {
        const CaptionParts parts = splitCaption(c.caption);
        EXPECT_EQ(parts.prefix, c.prefix) << c.caption;
        EXPECT_EQ(parts.number, c.number) << c.caption;
        EXPECT_EQ(parts.rest, c.rest) << c.caption;
    }
    EXPECT_EQ(renumberCaption("14/3 To 2/4  12:Texte.11", 11), "14/3 To 2/4  11:Texte.11");
    EXPECT_EQ(withDatePrefix("1/1 To 2/2  12:Heart", "5/6 To 7/8  "), "5/6 To 7/8  12:Heart");
    EXPECT_EQ(withDatePrefix("1/1 To 2/2  12:Heart", ""), "12:Heart");
    EXPECT_EQ(withLabelOf("2:Heart", "3:Time"), "2:Time");
}

// Removal stays in the top folder and matches the extension in either case. Other extensions, and
// bitmaps inside a subfolder, are kept.
TEST(TextBitmapFiles, TheRunsBitmapsGoAndEverythingElseStays) {
    test::TempDir folder;
    for (const char* name :
         {"Texte.0_1.bmp", "Texte.0_1_LD0.BMP", "1.bmp", "notes.txt", "Data1/kept.bmp"})
        folder.write(name, "x");
    removeRunBitmaps(folder.path());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Texte.0_1.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Texte.0_1_LD0.BMP"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "1.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Data1" / "kept.bmp"));
}

TEST(TextBitmapFiles, VariantPathsDropTheBaseExtension) {
    EXPECT_EQ(variantBitmapPath("/p/Texte.3_17.bmp", "LD0"), "/p/Texte.3_17_LD0.bmp");
    EXPECT_EQ(textBitmapBasePath("/p", "Texte.3", 17), std::filesystem::path("/p/Texte.3_17.bmp"));
}

} // namespace
} // namespace halvane::program
#include "core/bytes/Sha256.h"

namespace halvane::program {
namespace {

// The longer input is 56 bytes, so its padding spills into a second 64-byte block.
TEST(Sha256, KnownVectors) {
    EXPECT_EQ(bytes::sha256Hex({}),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string abc = "abc";
    EXPECT_EQ(bytes::sha256Hex({abc.begin(), abc.end()}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(bytes::sha256Hex({two.begin(), two.end()}),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

} // namespace
} // namespace halvane::program
