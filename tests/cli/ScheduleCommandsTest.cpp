/*
 * Checks the schedule and brightness commands, which edit tiaoping.ini and print the resulting
 * state as key=value lines: week strings, switch-off and switch-on times, special dates, and each
 * program's brightness pair and command. The tests cover the effects of one change across the week
 * strings, and the switch-off and non-stop rules. They also check refusals with exit code 2 that
 * leave the file byte-for-byte unchanged, and refusal with exit code 1 of a settings file that is
 * not decodable text.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace halvane::test {
namespace {

// Collects key=value lines into a map, split at the first '='. Lines without '=' are skipped, and
// a repeated key keeps its last value.
std::map<std::string, std::string> linesOf(const std::string& out) {
    std::map<std::string, std::string> values;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

TEST(CliSchedule, SetAppliesTheCascadeAndSavesLikeTheDialog) {
    TempDir home;
    const CliResult set =
        runCli(home.path(), {"schedule", "set", "--day", "1", "--field", "sh", "--value", "10"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const CliResult shown = runCli(home.path(), {"schedule", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    auto v = linesOf(shown.out);
    EXPECT_EQ(v["week_text"].size(), 128u);
    // Day 1's start hour of 10 appears in week_text both at offset 0 and at offset 56, and the
    // file stores it as starth1.2=10.
    EXPECT_EQ(v["week_text"].substr(0, 8), "10001000");
    EXPECT_EQ(v["week_text"].substr(56, 8), "10001000");
    EXPECT_EQ(v["week_body"].substr(0, 32), "10001000100010000900123014001930");
    // With no switch-off set, switch_off shows 2400.
    EXPECT_EQ(v["switch_off"], "2400");
    EXPECT_NE(home.read("tiaoping.ini").find("starth1.2=10"), std::string::npos);

    const CliResult off = runCli(home.path(), {"schedule", "switch-off", "--enable", "--off-hour",
                                               "20", "--on-hour", "23", "--on-minute", "45"});
    ASSERT_EQ(off.exitCode, 0) << off.err;
    v = linesOf(off.out);
    // Switch-off at 20:00 with switch-on asked for 23:45: switch-on is pulled back to 20:00.
    EXPECT_EQ(v["switch_off"], "2000");
    EXPECT_EQ(v["switch_on"], "2000") << "switch-on never after switch-off";

    const CliResult nonStop = runCli(home.path(), {"schedule", "non-stop", "--on"});
    ASSERT_EQ(nonStop.exitCode, 0) << nonStop.err;
    // Non-stop writes 0000, 2359, 2359, 0000 into the 16 characters at offset 16 of week_body.
    // After that, setting a day's end hour is refused with an error that names non-stop.
    EXPECT_EQ(linesOf(nonStop.out)["week_body"].substr(16, 16), "0000235923590000");
    const CliResult refused =
        runCli(home.path(), {"schedule", "set", "--day", "2", "--field", "eh", "--value", "12"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("non-stop"), std::string::npos) << refused.err;
}

TEST(CliSchedule, BadValuesAreRefusedAndChangeNothing) {
    TempDir home;
    // Every refused command below must leave these two lines exactly as written.
    home.write("tiaoping.ini", "[time]\r\nstarth1.1=08\r\n");
    // Each command breaks one rule: start minute 7, day 8, an unknown field, end hour 24, a
    // switch-off hour while disabling, 31 February, a special flag without --on, brightness level
    // 4, and an unknown program.
    const std::vector<std::vector<std::string>> bad = {
        {"schedule", "set", "--day", "1", "--field", "sm", "--value", "7"},
        {"schedule", "set", "--day", "8", "--field", "sh", "--value", "7"},
        {"schedule", "set", "--day", "1", "--field", "xx", "--value", "7"},
        {"schedule", "set", "--day", "1", "--field", "eh", "--value", "24"},
        {"schedule", "switch-off", "--disable", "--off-hour", "20"},
        {"schedule", "special", "--point", "2", "--date", "31-02-2099"},
        {"schedule", "special-flag", "--row", "1"},
        {"brightness", "set", "--program", "normal", "--level", "4"},
        {"brightness", "set", "--program", "other", "--auto"},
    };
    for (const auto& args : bad) {
        const CliResult r = runCli(home.path(), args);
        EXPECT_EQ(r.exitCode, 2) << args[1] << " " << args[2];
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(home.read("tiaoping.ini"), "[time]\r\nstarth1.1=08\r\n");
}

TEST(CliSchedule, EveryWriterRefusesASettingsFileItCannotDecode) {
    // UTF-16 without its byte order mark: "[bright]\r\nbright=3\r\n".
    std::string utf16;
    for (char c : std::string("[bright]\r\nbright=3\r\n"))
        utf16 += std::string{c, '\0'};
    const std::vector<std::vector<std::string>> writers = {
        {"settings", "set", "bright", "bright", "2"},
        {"brightness", "set", "--program", "normal", "--level", "2"},
        {"brightness", "set", "--program", "special", "--auto"},
        {"schedule", "set", "--day", "1", "--field", "sh", "--value", "10"},
        {"schedule", "non-stop", "--on"},
        {"schedule", "switch-off", "--enable"},
        {"schedule", "special", "--point", "2", "--hour", "20"},
        {"schedule", "special-flag", "--row", "1", "--on"},
    };
    // Each writer gets a fresh folder, so each one meets the undecodable file untouched by the
    // others.
    for (const auto& args : writers) {
        TempDir home;
        home.write("tiaoping.ini", utf16);
        const CliResult r = runCli(home.path(), args);
        // Exit code 1 rather than 2: the file is damaged, not the arguments.
        EXPECT_EQ(r.exitCode, 1) << args[0] << " " << args[1] << ": " << r.err;
        EXPECT_NE(r.err.find("tiaoping.ini is damaged (not text); it was left unchanged"),
                  std::string::npos)
            << args[0] << " " << args[1] << ": " << r.err;
        EXPECT_EQ(home.read("tiaoping.ini"), utf16) << args[0] << " " << args[1];
    }
}

TEST(CliSchedule, FlaggedSpecialRowSendsItsStartTwice) {
    TempDir home;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"schedule", "special", "--point", "1", "--date", "01-06-2099", "--hour", "8"},
             {"schedule", "special", "--point", "2", "--date", "03-06-2099", "--hour", "20"},
             {"schedule", "special-flag", "--row", "1", "--on"}}) {
        const CliResult r = runCli(home.path(), args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const auto v = linesOf(runCli(home.path(), {"schedule", "show"}).out);
    // With row 1 flagged, special_body holds row 1's start, 2099-06-01 08:00 as 209906010800,
    // twice in a row.
    EXPECT_EQ(v.at("special_body").substr(0, 24), "209906010800209906010800");
    EXPECT_EQ(v.at("special_text").substr(0, 20), "01-06-209903-06-2099");
    EXPECT_EQ(v.at("special_text").substr(84), "100");

    const CliResult refused =
        runCli(home.path(), {"schedule", "special", "--point", "2", "--hour", "21"});
    EXPECT_EQ(refused.exitCode, 2);

    // A special-date year that is not a number makes show fail with exit code 1, quoting the bad
    // key=value line.
    home.write("tiaoping.ini", "[time]\r\nSpecialTimeYear3=soon\r\n");
    const CliResult unreadable = runCli(home.path(), {"schedule", "show"});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.err.find("SpecialTimeYear3=soon"), std::string::npos) << unreadable.err;
}

TEST(CliBrightness, SetStoresTheProgramsOwnPair) {
    TempDir home;
    const CliResult shown = runCli(home.path(), {"brightness", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(linesOf(shown.out)["normal_index"], "0");

    const CliResult set =
        runCli(home.path(), {"brightness", "set", "--program", "special", "--level", "3"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    auto v = linesOf(set.out);
    // Setting level 3 for the special program stores Sbrightauto 2 and Sbright 3, and prints
    // command DE33; the normal program keeps DC30.
    EXPECT_EQ(v["special_Sbrightauto"], "2");
    EXPECT_EQ(v["special_Sbright"], "3");
    EXPECT_EQ(v["special_command"], "DE33");
    EXPECT_EQ(v["normal_command"], "DC30");

    const CliResult automatic =
        runCli(home.path(), {"brightness", "set", "--program", "special", "--auto"});
    v = linesOf(automatic.out);
    // Switching to automatic sets Sbrightauto to 1 and the index to 0, but keeps the stored level
    // 3.
    EXPECT_EQ(v["special_Sbrightauto"], "1");
    EXPECT_EQ(v["special_Sbright"], "3") << "the level stays stored";
    EXPECT_EQ(v["special_index"], "0");
}

} // namespace
} // namespace halvane::test
