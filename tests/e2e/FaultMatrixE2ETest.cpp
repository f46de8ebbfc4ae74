// Every misbehaviour of the simulator against a full send from the command line: the job ends
// within its bound, no step the command line calls a success is missing from the sign's state,
// and the history entry says what the exit status says.

#include "e2e/CliHarness.h"
#include "sim/SimHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace halvane {
namespace {

using test::cli;
using test::CliRun;
using test::TempDir;

constexpr const char* kSign = "LD010-0001";

const char* kProgram = R"({"rows": [
  {"kind": "animation", "number": 3},
  {"kind": "text", "text": "Pharmacie", "size": 12},
  {"kind": "time"}
]})";
constexpr std::size_t kRows = 3;

struct Fault {
    const char* name;
    std::vector<std::string> options; // of the simulator
    int boundSeconds;                 // the job ends within this, whatever the sign does
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << fault.name;
}

// Whether the sign's state shows what a step carries.
bool stateShows(const nlohmann::json& state, const std::string& step) {
    const nlohmann::json& s = state["signs"][kSign];
    if (step == "master")
        return s["master"] == "00000-0000";
    if (step == "clock")
        return !s["clock"].is_null();
    if (step == "brightness")
        return !s["brightness"]["normal"].is_null();
    if (step == "schedule")
        return !s["schedule"]["normal"].is_null();
    if (step == "switch-off")
        return !s["switch_off"].is_null();
    if (step == "switch-on")
        return !s["switch_on"].is_null();
    if (step == "random-list")
        return !s["random_list"].is_null();
    if (step == "random-switch")
        return !s["random_switch"].is_null();
    if (step == "upload")
        return s["items"].size() + s["texts"].size() >= kRows && !s["texts"].empty();
    if (step == "startdisplay")
        return state["startdisplay"].get<int>() > 0;
    ADD_FAILURE() << "unknown step " << step;
    return false;
}

class FaultMatrix : public testing::TestWithParam<Fault> {};

TEST_P(FaultMatrix, EndsInTimeAndClaimsOnlyWhatTheSignHolds) {
    const Fault& fault = GetParam();
    TempDir dir;
    dir.write("p.json", kProgram);
    ASSERT_EQ(cli(dir, "compose " + (dir / "p.json").string() + " --program normal --out " +
                           (dir / "p.db").string())
                  .exitCode,
              0);
    test::addProfiles(dir, {kSign});
    std::vector<std::string> options = {"--sign", kSign, "--state", (dir / "state.json").string()};
    options.insert(options.end(), fault.options.begin(), fault.options.end());
    test::SimProcess sim(dir, options);

    const auto start = std::chrono::steady_clock::now();
    const CliRun run = cli(dir, "--port " + sim.linkPath() + " send " + (dir / "p.db").string() +
                                    " --sign " + kSign + " --random no");
    const auto took = std::chrono::steady_clock::now() - start;
    sim.stop();
    EXPECT_LT(took, std::chrono::seconds(fault.boundSeconds)) << run.out;

    const nlohmann::json state = test::readJson(dir / "state.json");
    std::istringstream lines(run.out);
    std::string sign, step, outcome, rest;
    int steps = 0;
    bool allOk = true;
    while (lines >> sign >> step >> outcome) {
        std::getline(lines, rest);
        ++steps;
        allOk = allOk && outcome == "SendingOk";
        if (outcome == "SendingOk") {
            EXPECT_TRUE(stateShows(state, step)) << step << " claimed: " << run.out;
        }
    }
    EXPECT_GT(steps, 0) << run.out << run.err;
    EXPECT_EQ(run.exitCode == 0, allOk) << run.out;

    // The newest history entry: "id<TAB>…<TAB>outcome".
    const CliRun list = cli(dir, "history list");
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::string newest = list.out.substr(0, list.out.find('\n'));
    const std::string recorded = newest.substr(newest.rfind('\t') + 1);
    EXPECT_EQ(recorded, run.exitCode == 0 ? "succeeded" : "failed") << newest;
}

// --instant keeps the cases short where the answers' timing does not matter to the fault.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrix,
    testing::Values(Fault{"silent", {"--instant", "--fault", "silent"}, 30},
                    Fault{"dropAck", {"--instant", "--fault", "drop-ack=4"}, 120},
                    Fault{"wrongAck", {"--instant", "--fault", "wrong-ack=3"}, 90},
                    Fault{"noise", {"--instant", "--fault", "noise=3"}, 90},
                    Fault{"flood", {"--instant", "--fault", "flood"}, 90},
                    Fault{"hangup", {"--instant", "--fault", "hangup-after=3"}, 60},
                    Fault{"slowBeyondTheLimit", {"--fault", "slow=9000"}, 60},
                    Fault{"badCrc", {"--instant", "--fault", "bad-crc"}, 60}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

} // namespace
} // namespace halvane
