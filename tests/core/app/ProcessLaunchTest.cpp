/*
 * Runs real programs through runProgramCapturingOutput, with no shell between. It checks that
 * arguments arrive untouched and that stdout, stderr and the exit code come back. Output stops at
 * the byte limit with truncated set, and an unknown program gives a start error.
 */
#include "core/platform/ProcessLaunch.h"

#include <gtest/gtest.h>

namespace halvane::app {
namespace {

TEST(RunProgramCapturingOutput, PassesArgumentsAsTheyAreAndKeepsBothStreamsAndTheExitCode) {
    // No shell: a ';' and a '$' reach the program as text.
    const auto echo = platform::runProgramCapturingOutput("echo", {"a b", "; $HOME"});
    ASSERT_FALSE(echo.startError);
    EXPECT_EQ(echo.out, "a b ; $HOME\n");
    EXPECT_EQ(echo.exitCode, 0);

    const auto failing = platform::runProgramCapturingOutput("ls", {"/halvane-no-such-folder"});
    EXPECT_NE(failing.exitCode, 0);
    EXPECT_FALSE(failing.err.empty());

    const auto big =
        platform::runProgramCapturingOutput("head", {"-c", "300000", "/dev/zero"}, 1000);
    EXPECT_EQ(big.out.size(), 1000u);
    EXPECT_TRUE(big.truncated);

    EXPECT_TRUE(platform::runProgramCapturingOutput("halvane-no-such-program", {}).startError);
}

} // namespace
} // namespace halvane::app
