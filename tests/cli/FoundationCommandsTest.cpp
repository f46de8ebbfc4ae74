/*
 * Checks the model, settings and profiles commands end to end, each test in its own TempDir
 * program folder. oneLineError fixes the shape of a refused command. The settings tests snapshot
 * tiaoping.ini to prove that refusals and damaged files leave it byte for byte unchanged. One test
 * starts twenty processes at once to check that no write is lost.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace halvane::test {
namespace {

// Exit 2, nothing on stdout and exactly one newline on stderr: an empty message and a multi-line
// one both fail.
bool oneLineError(const CliResult& r) {
    return r.exitCode == 2 && r.out.empty() && std::count(r.err.begin(), r.err.end(), '\n') == 1;
}

TEST(CliModel, PrintsModelCodeAndFamily) {
    TempDir home;
    const CliResult r = runCli(home.path(), {"model", "RT010-0002"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "model=LD010-0002\ncode=LD0\nfamily=2\n");
    for (const char* bad : {"RT010-002", "RT010/0002", "../../0002", ""})
        EXPECT_TRUE(oneLineError(runCli(home.path(), {"model", bad}))) << bad;
}

TEST(CliSettings, GetAndSetFollowTheProfileRules) {
    TempDir home;
    EXPECT_EQ(runCli(home.path(), {"settings", "get", "system", "AniTotal"}).out, "15\n");
    EXPECT_EQ(runCli(home.path(), {"settings", "get", "x", "y", "--default", "dflt"}).out,
              "dflt\n");
    EXPECT_EQ(runCli(home.path(), {"settings", "get", "x", "y"}).out, "\n");
    // Set with System/commport and read back with SYSTEM/CommPort, so section and key names match
    // regardless of case; the --default of 1 is not used.
    EXPECT_EQ(runCli(home.path(), {"settings", "set", "System", "commport", "4"}).exitCode, 0);
    EXPECT_EQ(runCli(home.path(), {"settings", "get", "SYSTEM", "CommPort", "--default", "1"}).out,
              "4\n");
    EXPECT_EQ(runCli(home.path(), {"settings", "set", "new", "k", "v w"}).exitCode, 0);
    EXPECT_EQ(runCli(home.path(), {"settings", "get", "new", "k"}).out, "v w\n");

    // Snapshot taken before the five refused calls and compared again after them.
    const std::string before = home.read("tiaoping.ini");
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"settings", "set", "sys]tem", "k", "v"},
          {"settings", "set", "system", "a=b", "v"},
          {"settings", "set", "system", "k", "two\nlines"},
          {"settings", "get", "system"},
          {"settings", "frobnicate"}})
        EXPECT_TRUE(oneLineError(runCli(home.path(), bad))) << bad[2];
    EXPECT_EQ(home.read("tiaoping.ini"), before);
}

TEST(CliSettings, DamagedOrMissingSettingsGiveDefaultsAndNameTheFile) {
    TempDir home;
    runCli(home.path(), {"languages"}); // seeds the folder
    // Built with an explicit length of 6 so the embedded zero bytes stay in the string; the const
    // char* constructor would stop at the first one.
    const std::string garbage("\x00\x01\x02\xFF\xFE\x00", 6);
    home.write("tiaoping.ini", garbage);
    const CliResult get = runCli(home.path(), {"settings", "get", "system", "commport"});
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, "1\n");
    EXPECT_NE(get.err.find("tiaoping.ini"), std::string::npos) << get.err;

    const CliResult set = runCli(home.path(), {"settings", "set", "system", "commport", "3"});
    // Writing over the unreadable file is refused with exit 1, and its bytes stay as they were.
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(home.read("tiaoping.ini"), garbage);
}

TEST(CliSettings, ParallelSetsOfDifferentKeysAreAllKept) {
    TempDir home;
    runCli(home.path(), {"languages"}); // seeds the folder
    // Twenty processes started together, each storing its own key.
    std::string script;
    // One shell line of twenty background commands joined by & and ended by wait; a bare wait
    // exits 0, so each process's success shows only in the reads below.
    for (int i = 0; i < 20; ++i)
        script += "'" + std::string(HALVANE_CLI) + "' --home '" + home.path().string() +
                  "' settings set parallel key" + std::to_string(i) + " " + std::to_string(i) +
                  " & ";
    script += "wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(runCli(home.path(), {"settings", "get", "parallel", "key" + std::to_string(i),
                                       "--default", "lost"})
                      .out,
                  std::to_string(i) + "\n");
}

TEST(CliProfiles, AddListRemove) {
    TempDir home;
    EXPECT_EQ(runCli(home.path(), {"profiles", "add", "LD011-0001"}).exitCode, 0);
    EXPECT_EQ(runCli(home.path(), {"profiles", "add", "FP010-0001"}).exitCode, 0);
    // FP010-0001 is listed first although it was added second.
    EXPECT_EQ(runCli(home.path(), {"profiles", "list"}).out, "FP010-0001\nLD011-0001\n");
    EXPECT_TRUE(oneLineError(runCli(home.path(), {"profiles", "add", "LD011-0001"})));
    for (const char* bad : {"LD011 0001", "../../etc/x", "LD0/1-0001", "LD011-00012"})
        EXPECT_TRUE(oneLineError(runCli(home.path(), {"profiles", "add", bad}))) << bad;
    EXPECT_EQ(runCli(home.path(), {"profiles", "list"}).out, "FP010-0001\nLD011-0001\n");

    EXPECT_EQ(runCli(home.path(), {"profiles", "remove", "LD011-0001"}).exitCode, 0);
    EXPECT_EQ(runCli(home.path(), {"settings", "get", "system", "style"}).out, "1\n");
    EXPECT_TRUE(oneLineError(runCli(home.path(), {"profiles", "remove", "LD011-0001"})));
    // A name made like a path is refused, and tiaoping.ini still exists afterwards.
    EXPECT_TRUE(oneLineError(runCli(home.path(), {"profiles", "remove", "../tiaoping"})));
    EXPECT_TRUE(std::filesystem::exists(home / "tiaoping.ini"));
    EXPECT_EQ(runCli(home.path(), {"profiles", "list"}).out, "FP010-0001\n");
}

} // namespace
} // namespace halvane::test
