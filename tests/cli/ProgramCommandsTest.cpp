/*
 * Exercises compose, which turns a JSON array of row objects into a program table and its bitmaps,
 * and project dump, which prints that table back as JSON so each stored column can be checked. The
 * tests trace every row kind into its stored fields, and check the limits that make compose refuse
 * a script with exit code 2 and the row number. They also cover the cutting of text too long for
 * its field, a bitmap that cannot be written (exit code 1), and the sign family five-by-seven rows
 * need. A refused or failed compose leaves no output table.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace halvane::test {
namespace {

using nlohmann::json;

// One row of each of the six kinds the script accepts, with sliders, sizes and flags set so the
// dump shows where each one lands.
const char* kEveryKind = R"([
  {"kind":"text","text":"Pharmacie de garde","size":12,"bold":true,"effect":3,"speed":2,
   "pause":3,"inverse":false,"cross":true,"outside_hours":false},
  {"kind":"five_by_seven","lines":["OUVERT","24/24"]},
  {"kind":"animation","number":7,"static":true},
  {"kind":"date","size":"small","static":true,"pause":4},
  {"kind":"time","size":"large"},
  {"kind":"temperature","size":"medium","effect":5,"outside_hours":true}
])";

TEST(CliProgram, ComposeThenDumpShowsTheRowsAsTheWindowBuildsThem) {
    TempDir home;
    home.write("script.json", kEveryKind);
    const auto table = (home / "out.db").string();
    const CliResult composed = runCli(home.path(), {"compose", (home / "script.json").string(),
                                                    "--program", "normal", "--out", table});
    ASSERT_EQ(composed.exitCode, 0) << composed.err;
    // The five-by-seven line "24/24" loses its '/', and compose names the resulting "2424" on
    // standard error while still succeeding.
    EXPECT_NE(composed.err.find("\"2424\""), std::string::npos) << "the dropped '/' is reported";

    const CliResult dumped = runCli(home.path(), {"project", "dump", table});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    const json dump = json::parse(dumped.out);
    EXPECT_EQ(dump["program"]["Bright"], 17);
    EXPECT_EQ(dump["program"]["Ctimeflag"], 1);
    EXPECT_EQ(dump["program"]["TimeSect"].get<std::string>().size(), 128u);
    const json& rows = dump["rows"];
    ASSERT_EQ(rows.size(), 6u);

    // Slider positions are stored as other numbers: effect 3 becomes 4, speed 2 becomes 5, pause 3
    // becomes 5. Captions pair the 1-based row number with a base name and the 0-based index, as
    // "1:Texte.0" for row 0 and "2:Text2.1" for row 1.
    const json& text = rows[0];
    EXPECT_EQ(text["caption"], "1:Texte.0");
    EXPECT_EQ(text["nameint"], 241);
    EXPECT_EQ(text["inmodeint"], 4) << "effect position 3";
    EXPECT_EQ(text["inspeed"], 5) << "speed slider 2";
    EXPECT_EQ(text["stoptime"], 5) << "pause slider 3";
    EXPECT_EQ(text["fontbold"], 1);
    EXPECT_EQ(text["fontsize"], 12);
    EXPECT_EQ(text["showlab_1"], 0x80);
    EXPECT_EQ(text["showlab"], 1);
    EXPECT_EQ(text["datastring"], "Pharmacie de garde");
    EXPECT_EQ(text["dates"], "NO");
    EXPECT_EQ(text["date_time"], std::string(28, '0'));
    // Ten pictures, in the order render lists its variants. The first (LD0) is 16 high and a
    // multiple of 48 wide, the fifth (HD1) is 24 high, and each carries a 64-hex-digit SHA-256.
    ASSERT_EQ(text["pictures"].size(), 10u);
    EXPECT_EQ(text["pictures"][0]["variant"], "LD0");
    EXPECT_EQ(text["pictures"][0]["height"], 16);
    EXPECT_EQ(text["pictures"][0]["width"].get<int>() % 48, 0);
    EXPECT_EQ(text["pictures"][4]["height"], 24);
    EXPECT_EQ(text["pictures"][0]["sha256"].get<std::string>().size(), 64u);

    EXPECT_EQ(rows[1]["datastring"], "OUVERT\r\n2424");
    EXPECT_EQ(rows[1]["Font5x7"], 1);
    EXPECT_EQ(rows[1]["caption"], "2:Text2.1");
    EXPECT_EQ(rows[2]["nameint"], 7);
    EXPECT_EQ(rows[2]["Check_BB"], 1);
    EXPECT_EQ(rows[2]["pictures"][0]["width"], 1) << "placeholder picture";
    EXPECT_EQ(rows[3]["nameint"], 238);
    EXPECT_EQ(rows[3]["inmodeint"], 1);
    EXPECT_EQ(rows[3]["stoptime"], 7);
    EXPECT_EQ(rows[3]["showlab"], 0x21);
    EXPECT_EQ(rows[4]["showlab_1"], 0x40);
    EXPECT_EQ(rows[5]["inmodeint"], 6);
    // Only the temperature row sets outside_hours, and it is stored unchecked; the time row,
    // without the flag, is stored checked.
    EXPECT_EQ(rows[5]["checked"], false);
    EXPECT_EQ(rows[4]["checked"], true);
}

TEST(CliProgram, RowsTheWindowWouldRefuseAreErrorsWithTheirPosition) {
    TempDir home;
    // Each case pairs a script with the program it is composed for and a piece of the expected
    // error. The cases cover the special program's row and animation limits, disabled sliders,
    // values out of range, fractional or wrongly typed numbers, a character that cannot be stored,
    // a top level that is not an array, and 70000 nested brackets refused past 32 levels.
    struct Case {
        const char* program;
        std::string script;
        const char* expected;
    } cases[] = {
        {"special", R"([{"kind":"time"},{"kind":"time"},{"kind":"time"},{"kind":"time"},
           {"kind":"time"},{"kind":"time"},{"kind":"date"}])",
         "row 7: the special program holds at most 6 rows"},
        {"special", R"([{"kind":"animation","number":1},{"kind":"animation","number":2},
           {"kind":"animation","number":3}])",
         "row 3: the special program allows at most 2 animation rows"},
        {"normal", R"([{"kind":"date","pause":2}])", "row 1: the pause slider is disabled"},
        {"normal", R"([{"kind":"animation","number":250}])", "row 1: animation 250 is not in"},
        {"normal", R"([{"kind":"text","size":14}])", "row 1: \"size\" must be 9, 12, 16 or 17"},
        {"normal", R"([{"kind":"text"},{"kind":"picture"}])", "row 2: unknown kind \"picture\""},
        {"normal", R"([{"kind":"text","effect":4}])", "row 1: \"effect\" must be 0..3"},
        {"normal", R"([{"kind":"animation","number":3,"static":true,"speed":1}])",
         "row 1: the speed slider is disabled"},
        {"special", R"([{"kind":"time","outside_hours":true}])", "row 1: rows of the special"},
        {"normal", R"({"rows": 3})", "a JSON array of rows"},
        {"normal", R"([{"kind":"text","size":16.9}])",
         "row 1: \"size\" must be a whole number (9, 12, 16 or 17), not 16.9"},
        {"normal", R"([{"kind":"text"},{"kind":"text","speed":2.7}])",
         "row 2: \"speed\" must be a whole number (a slider position 1..5), not 2.7"},
        {"normal", R"([{"kind":"date","static":true,"pause":true}])",
         "row 1: \"pause\" must be a slider position 1..5"},
        {"normal", R"([{"kind":"animation","number":4294967303}])",
         "row 1: \"number\" must be an animation number, not 4294967303"},
        {"normal", R"([{"kind":"text","text":"Ωmega"}])",
         "row 1: \"text\": the character \"Ω\" (U+03A9) cannot be saved"},
        {"normal", "{\"rows\":" + std::string(70000, '[') + std::string(70000, ']') + "}",
         "nested more than 32 deep"},
    };
    // All cases reuse bad.json and bad.db, so the absence check shows that no case wrote a table.
    for (const Case& c : cases) {
        home.write("bad.json", c.script);
        const CliResult r =
            runCli(home.path(), {"compose", (home / "bad.json").string(), "--program", c.program,
                                 "--out", (home / "bad.db").string()});
        // Each refusal gives exit code 2, not the 1 of a failure while writing.
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(home / "bad.db")) << c.script;
    }
}

TEST(CliProgram, TextBeyondTheFieldIsCutWithANoteAndItsPicturesFollow) {
    TempDir home;
    // Composes a one-row text script for sign type 1 and returns its standard error. Compose
    // succeeds even when it cuts the text.
    const auto compose = [&](const std::string& text, const std::string& name) {
        home.write(name + ".json", json::array({{{"kind", "text"}, {"text", text}}}).dump());
        const CliResult r = runCli(
            home.path(), {"compose", (home / (name + ".json")).string(), "--program", "normal",
                          "--out", (home / (name + ".db")).string(), "--sign-type", "1"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.err;
    };
    // Narrow letters: 200 of them fit the 720 px of the signs, so the field alone cuts them.
    EXPECT_NE(compose(std::string(250, 'i'), "long").find("row 1: the text has 250 characters"),
              std::string::npos);
    // Exactly 200 narrow letters fit, so nothing is cut and standard error stays empty.
    EXPECT_EQ(compose(std::string(200, 'i'), "field"), "");
    const auto dump = [&](const std::string& name) {
        return json::parse(
            runCli(home.path(), {"project", "dump", (home / (name + ".db")).string()})
                .out)["rows"][0];
    };
    const json cut = dump("long");
    const json exact = dump("field");
    // Of the 250 letters given, the first 200 are stored.
    EXPECT_EQ(cut["datastring"], std::string(200, 'i'));
    EXPECT_EQ(cut["pictures"], exact["pictures"]) << "the pictures show the 200 kept characters";
}

TEST(CliProgram, ARowWhoseBitmapCannotBeWrittenFailsTheCommandWithTheReason) {
    TempDir home;
    // A folder where the first text row's bitmap must go: no file can replace it.
    std::filesystem::create_directories(home / "Texte.0_0.bmp");
    home.write("s.json", R"([{"kind":"text","text":"Garde"}])");
    const CliResult r = runCli(home.path(), {"compose", (home / "s.json").string(), "--program",
                                             "normal", "--out", (home / "s.db").string()});
    // A bitmap that cannot be written gives exit code 1, the bitmap's name on standard error, and
    // no table.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Texte.0_0.bmp"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home / "s.db"));
}

TEST(CliProgram, FiveBySevenNeedsAFamilyAboveOne) {
    TempDir home;
    home.write("s.json", R"([{"kind":"time"},{"kind":"five_by_seven","lines":["A"]}])");
    const auto args = [&](const char* family) {
        return std::vector<std::string>{
            "compose", (home / "s.json").string(), "--program",   "normal",
            "--out",   (home / "s.db").string(),   "--sign-type", family};
    };
    // Sign type 1 refuses the five-by-seven row, which is row 2, with exit code 2; type 3 accepts
    // the same script.
    const CliResult refused = runCli(home.path(), args("1"));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("row 2: five-by-seven text is offered only"), std::string::npos)
        << refused.err;
    const CliResult accepted = runCli(home.path(), args("3"));
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    const json dump =
        json::parse(runCli(home.path(), {"project", "dump", (home / "s.db").string()}).out);
    // The --sign-type value 3 is stored in the first row's GBHDarray column.
    EXPECT_EQ(dump["rows"][0]["GBHDarray"], 3);
}

TEST(CliProgram, DumpOfADamagedTableFailsWithTheFileName) {
    TempDir home;
    home.write("broken.db", "not a table at all");
    const CliResult r = runCli(home.path(), {"project", "dump", (home / "broken.db").string()});
    // Contents that are not a table make dump fail with exit code 1, naming the file and printing
    // nothing on standard output.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.db"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

} // namespace
} // namespace halvane::test
