/*
 * Checks how an upgrade package, a zip archive, is unpacked and then searched.
 * unpackUpgradePackage writes the members into a folder under the target, named after the package,
 * and replaces any earlier copy. It refuses hostile, duplicated, oversized or damaged archives and
 * writes nothing for them. Such refusals come as a Damaged error naming the package and, where one
 * is to blame, the member. UpgradePackageFolder then finds, ignoring case, the firmware image,
 * settings, Change.ini flag and numbered animations that match a sign serial through
 * firmwareModelCode.
 */
#include "core/link/upgrade/UpgradePackage.h"
#include "core/link/upgrade/UpgradePackageFolder.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace halvane::link::upgrade {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ZipBuilder;

// Every path below `root`, relative, sorted: shows exactly what was written.
std::vector<std::string> treeOf(const fs::path& root) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(UpgradePackage, UnpacksIntoTheFolderNamedAfterThePackage) {
    TempDir dir;
    // Member names use both separators and a leading ./, and all of them land as plain folders
    // under the package folder.
    ZipBuilder()
        .directory("bin/")
        .file("bin/LD0_190826.bin", "firmware")
        .file("AnimData\\12\\LD0\\12.txtbin", "animation")
        .file("./Config.ini", "[System]\r\nMaxBright=80\r\n")
        .writeTo(dir / "Spring2020.cross");

    const auto folder = unpackUpgradePackage(dir / "Spring2020.cross", dir / "UpGrade");
    ASSERT_TRUE(folder) << folder.error().message;
    // The folder takes the package file's name without its .cross extension.
    EXPECT_EQ(*folder, dir / "UpGrade" / "Spring2020");
    EXPECT_EQ(treeOf(dir / "UpGrade"),
              (std::vector<std::string>{
                  "Spring2020", "Spring2020/AnimData", "Spring2020/AnimData/12",
                  "Spring2020/AnimData/12/LD0", "Spring2020/AnimData/12/LD0/12.txtbin",
                  "Spring2020/Config.ini", "Spring2020/bin", "Spring2020/bin/LD0_190826.bin"}));
    EXPECT_EQ(dir.read("UpGrade/Spring2020/bin/LD0_190826.bin"), "firmware");
}

TEST(UpgradePackage, UnpackingAgainReplacesTheEarlierCopyWhole) {
    TempDir dir;
    ZipBuilder().file("old.txt", "1").writeTo(dir / "P.cross");
    ASSERT_TRUE(unpackUpgradePackage(dir / "P.cross", dir / "UpGrade"));
    ZipBuilder().file("new.txt", "2").writeTo(dir / "P.cross");
    ASSERT_TRUE(unpackUpgradePackage(dir / "P.cross", dir / "UpGrade"));
    // old.txt is gone: the earlier folder is replaced, not merged.
    EXPECT_EQ(treeOf(dir / "UpGrade"), (std::vector<std::string>{"P", "P/new.txt"}));
}

TEST(UpgradePackage, HostilePackagesAreRefusedAndWriteNothing) {
    TempDir dir;
    const std::string outside = (dir / "outside.txt").string();
    struct Case {
        const char* label;
        ZipBuilder archive;
        std::string member; // named in the error
        PackageLimits limits;
    };
    // Each case tries to write outside the target folder or past a bound; member is the text the
    // error must name.
    std::vector<Case> cases;
    cases.push_back({"dot-dot",
                     ZipBuilder().file("ok.txt", "x").file("../outside.txt", "evil"),
                     "../outside.txt",
                     {}});
    cases.push_back({"dot-dot deep",
                     ZipBuilder().file("bin\\..\\..\\outside.txt", "evil"),
                     "bin\\..\\..\\outside.txt",
                     {}});
    cases.push_back({"absolute", ZipBuilder().file(outside, "evil"), outside, {}});
    cases.push_back({"drive", ZipBuilder().file("C:\\outside.txt", "evil"), "C:\\outside.txt", {}});
    // The member bin is a symlink to the temporary folder, so bin/outside.txt would land outside
    // the target; the link itself is blamed.
    cases.push_back(
        {"symlink",
         ZipBuilder().symlink("bin", dir.path().string()).file("bin/outside.txt", "evil"),
         "bin",
         {}});
    // 300ull << 20 is 314,572,800 zero bytes, more than the default bounds accept.
    cases.push_back({"zip bomb",
                     ZipBuilder().file("a.txt", "x").zeros("bomb.bin", 300ull << 20),
                     "bomb.bin",
                     {}});
    // Three members exceed the bound of two, so the package is blamed and the message gives the
    // count.
    cases.push_back({"many small members",
                     ZipBuilder().file("a", "1").file("b", "2").file("c", "3"), "3 members",
                     PackageLimits{1024, 2}});
    // Against a bound of 1000 bytes, a.bin's 600 fit but 600 + 600 = 1200 do not, so b.bin is
    // blamed.
    cases.push_back(
        {"over the size bound",
         ZipBuilder().file("a.bin", std::string(600, 'a')).file("b.bin", std::string(600, 'b')),
         "b.bin", PackageLimits{1000, 100}});

    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path package = dir / "Hostile.cross";
        c.archive.writeTo(package);
        const auto unpacked = unpackUpgradePackage(package, dir / "UpGrade", c.limits);
        ASSERT_FALSE(unpacked) << "accepted";
        const Error& e = unpacked.error();
        // Hostile content is a damaged package; the error is about the member, or the package
        // when no single member is to blame.
        EXPECT_EQ(e.kind, ErrorKind::Damaged);
        EXPECT_TRUE(e.file == c.member || e.file == "Hostile.cross") << e.file;
        EXPECT_NE(e.message.find(c.member), std::string::npos) << e.message;
        EXPECT_NE(e.message.find("Hostile.cross"), std::string::npos) << e.message;
        // A window says it in the user's language from the key and the values: the package
        // and the member it blames stay values of their own.
        EXPECT_FALSE(e.key.empty());
        ASSERT_FALSE(e.args.empty());
        // args[0] is the package's file name alone, not its full path.
        EXPECT_EQ(e.args[0], "Hostile.cross");
        if (e.file != "Hostile.cross") {
            ASSERT_GE(e.args.size(), 2u);
            EXPECT_EQ(e.args[1], c.member);
        }
        EXPECT_FALSE(fs::exists(outside));
        // Nothing is written: not the file outside, and not even the UpGrade folder.
        EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"Hostile.cross"}));
    }
}

TEST(UpgradePackage, MembersThatWouldLandOnTheSameFileAreRefused) {
    // Unpacked, the later member would silently replace the earlier one, and the lookups that
    // ignore case could take either: which firmware reaches the sign would depend on the order.
    TempDir dir;
    struct Case {
        const char* label;
        ZipBuilder archive;
        std::string member;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"same name twice",
         ZipBuilder().writtenByHand().file("bin/LD0.bin", "one").file("bin/LD0.bin", "two"),
         "bin/LD0.bin"});
    // A backslash and a slash name the same file once unpacked.
    cases.push_back({"other separator",
                     ZipBuilder().file("bin/LD0.bin", "one").file("bin\\LD0.bin", "two"),
                     "bin\\LD0.bin"});
    cases.push_back({"dot folder", ZipBuilder().file("Config.ini", "a").file("./Config.ini", "b"),
                     "./Config.ini"});
    cases.push_back(
        {"only the case differs",
         ZipBuilder().file("AnimData/3/LD0/3.txtbin", "a").file("animdata/3/ld0/3.TXTBIN", "b"),
         "animdata/3/ld0/3.TXTBIN"});
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.archive.writeTo(dir / "Twice.cross");
        const auto unpacked = unpackUpgradePackage(dir / "Twice.cross", dir / "UpGrade");
        ASSERT_FALSE(unpacked) << "accepted";
        const std::string text = unpacked.error().message;
        EXPECT_EQ(unpacked.error().kind, ErrorKind::Damaged);
        // The later member is the one blamed, and the message quotes it.
        EXPECT_EQ(unpacked.error().file, c.member);
        EXPECT_NE(text.find("\"" + c.member + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("more than once"), std::string::npos) << text;
        ASSERT_GE(unpacked.error().args.size(), 2u);
        EXPECT_EQ(unpacked.error().args[0], "Twice.cross");
        EXPECT_EQ(unpacked.error().args[1], c.member);
        // A refused package does not even create the UpGrade folder.
        EXPECT_FALSE(fs::exists(dir / "UpGrade"));
    }

    // The same hand-written archive without the second copy is a good package.
    ZipBuilder()
        .writtenByHand()
        .directory("bin/")
        .file("bin/LD0.bin", "one")
        .writeTo(dir / "Once.cross");
    // A directory entry beside its file is not a duplicate.
    ASSERT_TRUE(unpackUpgradePackage(dir / "Once.cross", dir / "UpGrade"));
    EXPECT_EQ(dir.read("UpGrade/Once/bin/LD0.bin"), "one");
}

TEST(UpgradePackage, ARefusedPackageLeavesTheEarlierCopyAlone) {
    TempDir dir;
    ZipBuilder().file("good.txt", "1").writeTo(dir / "P.cross");
    ASSERT_TRUE(unpackUpgradePackage(dir / "P.cross", dir / "UpGrade"));
    ZipBuilder().file("fine.txt", "2").file("../../x", "evil").writeTo(dir / "P.cross");
    EXPECT_FALSE(unpackUpgradePackage(dir / "P.cross", dir / "UpGrade"));
    EXPECT_EQ(treeOf(dir / "UpGrade"), (std::vector<std::string>{"P", "P/good.txt"}));
}

TEST(UpgradePackage, DamagedArchivesGiveAClearError) {
    TempDir dir;
    const std::string good =
        ZipBuilder().file("bin/LD0.bin", std::string(4000, 'q') + "tail").bytes();

    // Keeping only the first half of the bytes drops the central directory at the end of the
    // archive.
    std::string truncated = good.substr(0, good.size() / 2);
    std::string corrupted = good;
    // A zip local header has 30 fixed bytes followed by the name's 11 here, so with no extra field
    // the data begins at byte 41.
    const std::size_t dataStart = 30 + std::string("bin/LD0.bin").size(); // after the local header
    // Flipping bits past the header leaves the archive's structure readable and damages only the
    // member's content.
    corrupted[dataStart + 4] = static_cast<char>(corrupted[dataStart + 4] ^ 0x5A);
    const std::pair<const char*, std::string> cases[] = {{"empty", ""},
                                                         {"text", "this is not an archive"},
                                                         {"truncated", truncated},
                                                         {"corrupted data", corrupted}};
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        dir.write("Broken.cross", bytes);
        const auto unpacked = unpackUpgradePackage(dir / "Broken.cross", dir / "UpGrade");
        ASSERT_FALSE(unpacked) << "accepted";
        const std::string text = unpacked.error().message;
        EXPECT_EQ(unpacked.error().kind, ErrorKind::Damaged);
        EXPECT_NE(text.find("Broken.cross"), std::string::npos) << text;
        EXPECT_TRUE(text.find("damaged") != std::string::npos) << text;
        // No partial folder is left behind for the broken package.
        EXPECT_FALSE(fs::exists(dir / "UpGrade" / "Broken"));
    }
    const auto missing = unpackUpgradePackage(dir / "Missing.cross", dir / "UpGrade");
    ASSERT_FALSE(missing);
    // A package that does not exist is NotFound, not Damaged, and the error names its full path.
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
    EXPECT_EQ(missing.error().file, (dir / "Missing.cross").string());
}

TEST(UpgradePackage, PackageNameMustNameAFolder) {
    EXPECT_EQ(packageName("/x/Spring 2020.cross").value(), "Spring 2020");
    // "..cross" leaves the stem ".", and "/x/" has no file name at all; neither can name a folder.
    for (const char* unusable : {"/x/..cross", "/x/"}) {
        const auto name = packageName(unusable);
        ASSERT_FALSE(name) << unusable;
        EXPECT_EQ(name.error().kind, ErrorKind::RefusedInput) << unusable;
    }
}

TEST(UpgradePackageFolder, FindsImagesSettingsAndAnimationsWhateverTheCase) {
    TempDir dir;
    // Folder and extension case vary, as in BIN, .BIN, .INI and animdata, and everything must
    // still be found.
    dir.write("P/BIN/readme.txt", "LD0");
    dir.write("P/BIN/FP1_old.BIN", std::string("\0\0\0\0\x19\x01\x23\x00", 8));
    dir.write("P/BIN/LD0_new.bin", std::string("\0\0\0\0\x19\x08\x26\x05", 8));
    dir.write("P/config.INI", "[System]\r\n");
    dir.write("P/Change.ini", "[System]\r\nWillUpdate=1\r\n");
    dir.write("P/animdata/12/LD0/12.txtbin", "twelve");
    dir.write("P/animdata/3/LD0/3.txtbin", "three");
    dir.write("P/animdata/3/LD0/flash/3.swf", "movie");
    dir.write("P/animdata/5/GB0/5.txtbin", "other model");
    dir.write("P/animdata/notes/LD0/notes.txtbin", "not an animation");
    const UpgradePackageFolder package(dir / "P");

    // For LD0 only LD0_new.bin matches; readme.txt sits in the same folder but is not an image.
    EXPECT_EQ(package.firmwareImageFor("LD012-3456"), dir / "P/BIN/LD0_new.bin");
    // The eight-byte files start with four zeros, and the expected versions follow their last four
    // bytes.
    EXPECT_DOUBLE_EQ(package.firmwareVersionFor("LD012-3456"), 190826.5);
    EXPECT_EQ(package.firmwareImageFor("AF123-4567"), dir / "P/BIN/FP1_old.BIN"); // AF1 -> FP1
    // There is no HD1 image, so the version is 0 rather than an error.
    EXPECT_EQ(package.firmwareVersionFor("HD112-3456"), 0);
    EXPECT_TRUE(package.serviceSettingsFile().has_value());
    EXPECT_TRUE(package.willUpdate());

    // Only numbered folders with an LD0 subfolder count: notes is not a number, and folder 5 holds
    // GB0.
    const auto animations = package.animationsFor("LD012-3456");
    ASSERT_EQ(animations.size(), 2u);
    // Animations are sorted by number, so 3 comes before 12, unlike text order.
    EXPECT_EQ(animations[0].number, 3);
    // The flash movie beside the image is found as well.
    EXPECT_EQ(animations[0].movie, dir / "P/animdata/3/LD0/flash/3.swf");
    EXPECT_EQ(animations[1].number, 12);
    EXPECT_EQ(animations[1].image, dir / "P/animdata/12/LD0/12.txtbin");
}

TEST(UpgradePackageFolder, FirmwareIsAFileWhoseNameEndsInBin) {
    TempDir dir;
    // These decoys contain bin in their names but do not end in .bin, and each holds different
    // version bytes, so taking any of them would change the results below.
    dir.write("P/bin/LD0.bin.txt",
              std::string("\0\0\0\0\x19\x09\x01\x00", 8)); // notes, sorted first
    dir.write("P/bin/LD0.binary", std::string("\0\0\0\0\x19\x09\x02\x00", 8));
    dir.write("P/bin/LD0.txtbin", std::string("\0\0\0\0\x19\x09\x03\x00", 8));
    dir.write("P/bin/LD0_new.Bin", std::string("\0\0\0\0\x19\x08\x26\x00", 8));
    dir.write("P/bin/GB0.bin.bak", std::string("\0\0\0\0\x19\x08\x26\x00", 8));
    dir.write("P/AnimData/4/LD0/4.txtbin.old", "stale");
    const UpgradePackageFolder package(dir / "P");
    // Only the name ending in .Bin counts, whatever its case.
    EXPECT_EQ(package.firmwareImageFor("LD012-3456"), dir / "P/bin/LD0_new.Bin");
    EXPECT_DOUBLE_EQ(package.firmwareVersionFor("LD012-3456"), 190826);
    EXPECT_FALSE(package.firmwareImageFor("SL012-3456").has_value()); // GB0: only a backup
    EXPECT_EQ(package.firmwareVersionFor("SL012-3456"), 0);
    // 4.txtbin.old is not an animation image, so LD0 has no animations.
    EXPECT_TRUE(package.animationsFor("LD012-3456").empty());
}

TEST(UpgradePackageFolder, ModelCodeUsesTheLetterPairRuleOnly) {
    // The first two letters map to a letter pair and the third character follows it, so AF123
    // gives FP1 and SL020 gives GB0.
    const std::pair<const char*, const char*> cases[] = {
        {"AF123-4567", "FP1"}, {"SL020-0001", "GB0"}, {"KH312-0000", "HD3"}, {"AL012-0000", "LD0"},
        {"RT010-0002", "RT0"}, {"CF012-0000", "FP0"}, {"LD012-0000", "LD0"}};
    for (const auto& [serial, code] : cases)
        EXPECT_EQ(firmwareModelCode(serial), code) << serial;
}

} // namespace
} // namespace halvane::link::upgrade
