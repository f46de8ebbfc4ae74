#include "core/link/upgrade/ExternalUpgrader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace halvane::upgrade {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ExternalUpgrader, MissingOrNotExecutableIsReportedWithWhatToDo) {
    TempDir home;
    const auto missing = launchExternalUpgrader(home.path(), "Spring");
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find((home / "UpGrade").string()), std::string::npos);
    EXPECT_NE(missing->find("does not exist"), std::string::npos);

    home.write("UpGrade", "#!/bin/sh\n");
    fs::permissions(home / "UpGrade", fs::perms::owner_read | fs::perms::owner_write);
    const auto notExecutable = launchExternalUpgrader(home.path(), "Spring");
    ASSERT_TRUE(notExecutable.has_value());
    EXPECT_NE(notExecutable->find("chmod +x"), std::string::npos);
}

TEST(ExternalUpgrader, StartsInTheProgramFolderWithThePackageNameAsOneArgument) {
    TempDir home;
    home.write("UpGrade", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > started.tmp\n"
                          "mv started.tmp started.txt\n");
    fs::permissions(home / "UpGrade", fs::perms::owner_all);
    const std::string name = "Spring 2020; touch hacked";
    ASSERT_FALSE(launchExternalUpgrader(home.path(), name).has_value());

    // The upgrader runs on its own; wait (bounded) for the file it leaves behind.
    for (int i = 0; i < 500 && !fs::exists(home / "started.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(home.read("started.txt"), "1|" + name);
    EXPECT_FALSE(fs::exists(home / "hacked"));
}

} // namespace
} // namespace halvane::upgrade
