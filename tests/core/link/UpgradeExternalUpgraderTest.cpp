/*
 * Checks where the external upgrader program is looked for and how it is started.
 * externalUpgraderPath uses the system/Upgrader setting when there is one, taking an absolute path
 * as given and resolving a relative one against the executables folder. Without the setting it
 * uses a fixed name beside the executables. launchExternalUpgrader starts that program in the
 * program folder with the package name. A program that cannot start comes back as an error naming
 * the file and saying what to do.
 */
#include "core/app/Settings.h"
#include "core/link/upgrade/ExternalUpgrader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace halvane::link::upgrade {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ExternalUpgrader, HasItsOwnNameBesideTheExecutablesOrWhereTheSettingSays) {
    TempDir home;
    app::Settings settings(home.path());
    const fs::path executables = "/opt/halvane/bin";
    EXPECT_EQ(externalUpgraderPath(settings, executables), executables / "halvane-upgrader");
    // The package folder UpGrade/ of the program folder is never taken for the program.
    EXPECT_NE(externalUpgraderPath(settings, home.path()), home / "UpGrade");

    ASSERT_TRUE(settings.set("system", "Upgrader", "/usr/lib/halvane/upgrade-tool"));
    EXPECT_EQ(externalUpgraderPath(settings, executables), "/usr/lib/halvane/upgrade-tool");
    ASSERT_TRUE(settings.set("system", "Upgrader", "tools/up"));
    // A relative setting is resolved against the executables folder, not the working directory.
    EXPECT_EQ(externalUpgraderPath(settings, executables), executables / "tools/up");
}

TEST(ExternalUpgrader, AProgramThatCannotStartIsReportedWithWhatToDo) {
    TempDir home;
    home.write("UpGrade/Spring/Change.ini", "[System]\r\nWillUpdate=1\r\n");
    home.write("upgrader", "#!/bin/sh\n");
    // The file gets owner read and write only, so it exists but has no execute bit.
    fs::permissions(home / "upgrader", fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        const char* label;
        fs::path program;
        std::vector<std::string> expected;
        ErrorKind kind;
    };
    // Each case checks the error kind, the file and phrases of the message; only the missing
    // program's message names the package, quoted.
    const Case cases[] = {
        {"missing",
         home / "halvane-upgrader",
         {(home / "halvane-upgrader").string(), "does not exist", "Upgrader", "\"Spring\""},
         ErrorKind::NotFound},
        {"a folder",
         home / "UpGrade",
         {(home / "UpGrade").string(), "folder", "Upgrader"},
         ErrorKind::NotFound},
        {"not executable",
         home / "upgrader",
         {(home / "upgrader").string(), "chmod +x"},
         ErrorKind::Denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto launched = launchExternalUpgrader(c.program, home.path(), "Spring");
        ASSERT_FALSE(launched);
        EXPECT_EQ(launched.error().kind, c.kind);
        EXPECT_EQ(launched.error().file, c.program.string());
        const std::string& problem = launched.error().message;
        for (const auto& part : c.expected)
            EXPECT_NE(problem.find(part), std::string::npos) << problem;
    }
}

TEST(ExternalUpgrader, StartsInTheProgramFolderWithThePackageNameAsOneArgument) {
    TempDir home;
    TempDir tools;
    // The script records its argument count, its first argument and its physical working
    // directory. It writes a temporary file and then renames it, so the poll below never reads a
    // half-written file.
    tools.write("fake-upgrader", "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd -P)\" > "
                                 "started.tmp\nmv started.tmp started.txt\n");
    fs::permissions(tools / "fake-upgrader", fs::perms::owner_all);
    // This name holds a shell command; passed as one argument it arrives whole, and the command
    // never runs.
    const std::string name = "Spring 2020; touch hacked";
    ASSERT_TRUE(launchExternalUpgrader(tools / "fake-upgrader", home.path(), name).ok());

    // The upgrader runs on its own; wait (bounded) for the file it leaves behind.
    for (int i = 0; i < 500 && !fs::exists(home / "started.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The expected directory is made canonical because pwd -P resolves symlinks in the temporary
    // path.
    EXPECT_EQ(home.read("started.txt"), "1|" + name + "|" + fs::canonical(home.path()).string());
    EXPECT_FALSE(fs::exists(home / "hacked"));
}

} // namespace
} // namespace halvane::link::upgrade
