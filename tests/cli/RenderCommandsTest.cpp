/*
 * Runs the render, render5x7, pack and preview commands. Render and render5x7 write one bitmap per
 * display variant, named by inserting the variant into the base name (Texte.0_1.bmp gives
 * Texte.0_1_HD1.bmp), and print each variant with its size. Pack prints a bitmap's frame count and
 * its bytes as hex. Preview prints a 48x48 grid of '#', '.' and spaces for a row kind at a given
 * tick. Bad sizes, folders, bitmaps and kinds are checked against exit codes 1 and 2.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace halvane::test {
namespace {

// Splits text at newlines; a trailing newline adds no empty last element.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(CliRender, WritesTenVariantsAndPacksThem) {
    TempDir home;
    const std::string out = home.path().string();
    const CliResult r =
        runCli(home.path(), {"render", "--text", "", "--out", out, "--base", "Texte.0_1.bmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "LD0 48x16\nLD1 48x16\nGB0 48x16\nGB1 48x16\nHD1 72x24\nHD2 72x24\n"
                     "HD3 72x24\nHD4 72x24\nCF0 48x16\nFP0 48x16\n");
    const CliResult packed = runCli(home.path(), {"pack", out + "/Texte.0_1_HD1.bmp", "--hd"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    // An empty text gives a blank 72x24 HD1 bitmap: one frame of 72 × 24 = 1728 bits, which is 216
    // bytes or 432 hex zeros.
    EXPECT_EQ(packed.out, "frames=1\n" + std::string(432, '0') + "\n");
}

TEST(CliRender, ShortensTooWideTextForRestrictedSigns) {
    TempDir home;
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "Pharmacie ";
    const CliResult r =
        runCli(home.path(), {"render", "--text", text, "--restricted", "--size", "16", "--out",
                             home.path().string(), "--base", "Texte.0_2.bmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    // One shortened= line, then the ten variant lines.
    ASSERT_EQ(out.size(), 11u);
    ASSERT_EQ(out[0].rfind("shortened=Pharmacie", 0), 0u) << out[0];
    // Twelve copies of "Pharmacie " make 120 characters; with the 10-character "shortened=" prefix
    // removed, the printed text must be shorter than that.
    EXPECT_LT(out[0].size() - 10, text.size());
    // LD0 may hold at most 720 px of text: 15 screens, plus the screen after the text.
    const int ld0Width = std::stoi(out[1].substr(4));
    EXPECT_LE(ld0Width, 720);
}

TEST(CliRender, FiveBySevenAndErrors) {
    TempDir home;
    const std::string out = home.path().string();
    const CliResult r = runCli(home.path(), {"render5x7", "--line1", "A", "--line2", "BC", "--out",
                                             out, "--base", "Text2.0_1.bmp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out)[4], "HD1 72x24");
    // Pack output starts with the 9 characters "frames=1\n", then two hex digits per byte, one
    // 16-row byte column after another. So byte column 3, row 0 starts at 9 + 2·3·16 = 105.
    const CliResult packed = runCli(home.path(), {"pack", out + "/Text2.0_1_LD0.bmp"});
    // "A" in the fifth cell: byte column 3 (pixels 24-31), row 0 is .###. -> 0x70.
    EXPECT_EQ(packed.out.substr(9 + 2 * 3 * 16, 2), "70");

    home.write("bad.bmp", "BM garbage");
    const CliResult bad = runCli(home.path(), {"pack", out + "/bad.bmp"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("bad.bmp"), std::string::npos) << bad.err;
    // Font size 10 is refused with exit code 2.
    EXPECT_EQ(runCli(home.path(),
                     {"render", "--text", "x", "--size", "10", "--out", out, "--base", "b.bmp"})
                  .exitCode,
              2);
    // An output folder that does not exist is refused with exit code 2.
    EXPECT_EQ(runCli(home.path(),
                     {"render5x7", "--line1", "x", "--out", out + "/missing", "--base", "b.bmp"})
                  .exitCode,
              2);
}

TEST(CliPreview, PrintsTheCrossAfterTicks) {
    TempDir home;
    const CliResult r = runCli(home.path(), {"preview", "--kind", "time", "--effect", "3", "--at",
                                             "2024-03-05T09:05", "--ticks", "21"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 48u);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), 48u);
    EXPECT_EQ(rows[0].substr(0, 16), std::string(16, ' '));
    // Held with "09:05" in columns 4-43: the top row of "0" (7C) in bar row 4.
    EXPECT_EQ(rows[16 + 4].substr(0, 12), ".....#####..");
    EXPECT_EQ(rows[16 + 4].substr(44), "....");

    const CliResult inverse = runCli(home.path(), {"preview", "--kind", "temperature", "--effect",
                                                   "0", "--inverse", "--ticks", "5"});
    ASSERT_EQ(inverse.exitCode, 0) << inverse.err;
    // With --inverse and effect 0, the top row lights its middle 16 columns and leaves 16 blank on
    // each side.
    EXPECT_EQ(lines(inverse.out)[0], "                ################                ");
    // Text rows are refused by preview with exit code 2.
    EXPECT_EQ(runCli(home.path(), {"preview", "--kind", "text", "--ticks", "1"}).exitCode, 2);
    // Animations play beside the cross, not on it.
    EXPECT_EQ(runCli(home.path(), {"preview", "--kind", "animation", "--ticks", "1"}).exitCode, 2);
}

TEST(CliPreview, AFiveBySevenRowShowsItsBitmapAsItStands) {
    TempDir home;
    const std::string out = home.path().string();
    ASSERT_EQ(runCli(home.path(),
                     {"render5x7", "--line1", "OPEN", "--out", out, "--base", "Text2.0_1.bmp"})
                  .exitCode,
              0);
    const CliResult r = runCli(home.path(), {"preview", "--kind", "five_by_seven", "--bmp",
                                             out + "/Text2.0_1_LD0.bmp", "--ticks", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 48u);
    // Counts lit cells in the 16-row band that starts at grid row 16, where the clock above was
    // drawn.
    int lit = 0;
    for (int row = 16; row < 32; ++row)
        for (const char c : rows[static_cast<std::size_t>(row)])
            lit += c == '#' ? 1 : 0;
    EXPECT_GT(lit, 20) << r.out;
    EXPECT_EQ(runCli(home.path(), {"preview", "--kind", "five_by_seven", "--ticks", "1"}).exitCode,
              2)
        << "the row's bitmap is needed";
}

} // namespace
} // namespace halvane::test
