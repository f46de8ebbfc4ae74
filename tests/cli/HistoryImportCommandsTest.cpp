/*
 * Runs the CLI's history import-mdb command on a 4096-byte file of filler characters, and checks
 * that it fails with exit code 1, names the file and leaves the history list empty.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

namespace halvane::test {
namespace {

TEST(HistoryImportCommand, RefusesAFileThatIsNotAnAccessDatabaseNamingItAndAddsNothing) {
    TempDir home;
    const auto fake = home.write("old/history.mdb", std::string(4096, 'x'));
    const CliResult r = runCli(home.path(), {"history", "import-mdb", fake.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(fake.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nothing was imported"), std::string::npos) << r.err;

    const CliResult list = runCli(home.path(), {"history", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out.find("\n"), std::string::npos) << list.out; // still no entry

    // Leaving out the file argument gives exit code 2 instead.
    EXPECT_EQ(runCli(home.path(), {"history", "import-mdb"}).exitCode, 2);
}

} // namespace
} // namespace halvane::test
