// The whole send job from the command line to emulated signs on a pseudo-terminal: what each
// sign holds afterwards, the job kinds, the special program, and misbehaving signs.

#include "sim/SimHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace halvane {
namespace {

using test::TempDir;

constexpr const char* kLd = "LD010-0001";
constexpr const char* kHd = "HD310-0001";

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliRun cli(const TempDir& dir, const std::string& arguments) {
    const std::string command = std::string(HALVANE_CLI) + " --home " + (dir / "home").string() +
                                " " + arguments + " >" + (dir / "out").string() + " 2>" +
                                (dir / "err").string() + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir / "out"),
            readText(dir / "err")};
}

const char* kProgram = R"({"rows": [
  {"kind": "animation", "number": 3},
  {"kind": "text", "text": "Pharmacie de garde 24h/24", "size": 12},
  {"kind": "date", "size": "small"},
  {"kind": "time"},
  {"kind": "temperature"},
  {"kind": "animation", "number": 20, "static": true}
]})";

// Composes the sample program into dir/p.db.
void compose(const TempDir& dir, const std::string& program = "normal") {
    dir.write("p.json", kProgram);
    const CliRun r = cli(dir, "compose " + (dir / "p.json").string() + " --program " + program +
                               " --out " + (dir / "p.db").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// Makes the signs known to the program folder, as the user does before the first send.
void addProfiles(const TempDir& dir, const std::vector<std::string>& signs) {
    for (const std::string& sign : signs) {
        const CliRun r = cli(dir, "profiles add " + sign);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
}

int countLines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t pos = text.find(needle); pos != std::string::npos;
         pos = text.find(needle, pos + 1))
        ++n;
    return n;
}

TEST(SendJobE2E, FullJobReachesSignsOfBothFrameSizes) {
    TempDir dir;
    compose(dir);
    addProfiles(dir, {kLd, kHd});
    test::SimProcess sim(dir, {"--sign", kLd, "--sign", kHd, "--instant", "--state",
                               (dir / "state.json").string()});
    const CliRun r = cli(dir, "--port " + sim.linkPath() + " send " + (dir / "p.db").string() +
                               " --sign " + kLd + " --sign " + kHd + " --sync --random yes");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(countLines(r.out, "SendingOk"), 19) << r.out;
    sim.stop();

    const nlohmann::json state = test::readJson(dir / "state.json");
    test::expectNoViolations(dir / "state.json");
    EXPECT_EQ(state["startdisplay"], 1);
    for (const char* sign : {kLd, kHd}) {
        const auto& s = state["signs"][sign];
        // Only signs with the same first three characters can be synchronised: LD0 and HD3
        // cannot, so --sync leaves both without a master.
        EXPECT_EQ(s["master"], "00000-0000") << sign;
        EXPECT_EQ(s["random_switch"], 1) << sign;
        EXPECT_FALSE(s["schedule"]["normal"].is_null()) << sign;
        EXPECT_FALSE(s["switch_off"].is_null()) << sign;
        const auto& items = s["items"];
        ASSERT_GE(items.size(), 6u) << sign;
        EXPECT_EQ(items[0]["sequence"], 1);
        EXPECT_EQ(items[0]["kind"], 3); // animation 3, not adjusted in French
        EXPECT_EQ(items.back()["speed"].get<int>() & 0x80, 0x80) << "static bit";
        // The text row: bitmap frames of the sign's size, part bytes F*16 + j.
        int frames = 0;
        for (const auto& item : items) {
            const int kind = item["kind"];
            if (kind != 0xF5 && kind != 0xF6 && kind != 0xF7)
                continue;
            const std::string content = item["content"];
            EXPECT_EQ(content.size(), std::string(sign) == kHd ? 432u : 192u) << sign;
            EXPECT_EQ(item["part"].get<int>() % 16, frames) << sign;
            ++frames;
        }
        EXPECT_GE(frames, 2) << sign;
        const std::vector<int> wireKinds = {0xF2, 0xF3, 0xF4};
        int found = 0;
        for (const auto& item : items)
            for (int k : wireKinds)
                found += item["kind"] == k;
        EXPECT_EQ(found, 3) << sign;
    }

    // The history kept the job, with a copy of the program in temp/.
    EXPECT_TRUE(std::filesystem::exists(dir / "home" / "history.db"));
}

// The animation rows of a program reach the sign as the animations the user chose: with the
// shipped settings (the demo program), and with settings whose Animination table differs from
// the catalogue, under a language that adjusts the codes.
TEST(SendJobE2E, AnimationRowsReachTheSignAsChosen) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::vector<std::string>> settings; // section, key, value
        std::vector<int> kinds;                          // of the animation items, in order
    };
    const Case cases[] = {
        {"demo program, shipped settings",
         readText(std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "demo" / "program.json"),
         {},
         {7, 12}},
        {"ENGLISH, SpecilList in front of LDList",
         kProgram,
         {{"Language", "Language", "ENGLISH"}, {"AnimationList", "SpecilList", "30,31"}},
         {3, 3 * 20 + 35 + 2}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& setting : c.settings) {
            const CliRun r = cli(dir, "settings set " + setting[0] + " " + setting[1] + " " +
                                          setting[2]);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        dir.write("p.json", c.script);
        const CliRun composed = cli(dir, "compose " + (dir / "p.json").string() +
                                             " --program normal --out " +
                                             (dir / "p.db").string());
        ASSERT_EQ(composed.exitCode, 0) << c.what << ": " << composed.err;
        addProfiles(dir, {kLd});
        test::SimProcess sim(dir, {"--sign", kLd, "--instant", "--state",
                                   (dir / "state.json").string()});
        const CliRun sent = cli(dir, "--port " + sim.linkPath() + " send " +
                                         (dir / "p.db").string() + " --sign " + kLd +
                                         " --random no");
        ASSERT_EQ(sent.exitCode, 0) << c.what << ": " << sent.out << sent.err;
        sim.stop();

        const nlohmann::json state = test::readJson(dir / "state.json");
        test::expectNoViolations(dir / "state.json");
        std::vector<int> kinds;
        for (const auto& item : state["signs"][kLd]["items"]) {
            const int kind = item["kind"];
            if (kind < 0xF2 || kind > 0xF7)
                kinds.push_back(kind);
        }
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }
}

TEST(SendJobE2E, SingleKindsAndTheSpecialProgram) {
    TempDir dir;
    compose(dir, "special");
    addProfiles(dir, {kLd});
    test::SimProcess sim(dir, {"--sign", kLd, "--instant", "--state",
                               (dir / "state.json").string()});
    const std::string port = "--port " + sim.linkPath() + " ";
    for (const std::string kind : {"clock", "brightness", "schedule"}) {
        const CliRun r = cli(dir, port + "send --kind " + kind + " --sign " + kLd);
        EXPECT_EQ(r.exitCode, 0) << kind << ": " << r.out << r.err;
        EXPECT_EQ(r.out.find("AnswerError"), std::string::npos) << r.out;
    }
    const CliRun special = cli(dir, port + "send " + (dir / "p.db").string() +
                                     " --program special --sign " + kLd);
    ASSERT_EQ(special.exitCode, 0) << special.out << special.err;
    EXPECT_EQ(special.out.find("random"), std::string::npos) << "no random play for it";
    sim.stop();
    const nlohmann::json state = test::readJson(dir / "state.json");
    test::expectNoViolations(dir / "state.json");
    const auto& s = state["signs"][kLd];
    EXPECT_FALSE(s["schedule"]["normal"].is_null());
    EXPECT_FALSE(s["schedule"]["special"].is_null());
    EXPECT_EQ(s["brightness"]["special"], "0"); // automatic by default
    ASSERT_FALSE(s["special_items"].empty());
    EXPECT_EQ(s["special_items"][0]["sequence"], 100);
    EXPECT_TRUE(s["items"].empty());
}

// How long such a job takes is measured by bench/send_faults_bench.sh.
TEST(SendJobE2E, MisbehavingSignsFailTheirStepAndKeepFilesIntact) {
    struct Case {
        const char* fault;
        bool succeeds;
    };
    const Case cases[] = {
        {"silent", false},   {"drop-ack=1", false}, {"wrong-ack=2", false}, {"flood", false},
        {"noise=3", false},  {"hangup-after=1", false}, {"bad-crc", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        compose(dir);
        const std::string before = readText(dir / "p.db");
        addProfiles(dir, {kLd, kHd});
        test::SimProcess sim(dir, {"--sign", kLd, "--sign", kHd, "--instant", "--fault", c.fault});
        // The clock job: one exchange per sign, so every fault shows without long retries.
        const CliRun r = cli(dir, "--port " + sim.linkPath() + " send --kind clock --sign " +
                                   std::string(kLd) + " --sign " + kHd);
        EXPECT_EQ(r.exitCode == 0, c.succeeds) << c.fault << ": " << r.out << r.err;
        // Every sign gets its own line: one sign's failure does not stop the next.
        EXPECT_EQ(countLines(r.out, std::string(kLd) + " clock"), 1) << c.fault << r.out;
        EXPECT_EQ(countLines(r.out, std::string(kHd) + " clock"), 1) << c.fault << r.out;
        EXPECT_EQ(readText(dir / "p.db"), before) << c.fault;
        EXPECT_TRUE(std::filesystem::exists(dir / "home" / "history.db")) << c.fault;
    }
}

TEST(SendJobE2E, FailedUploadStopsOnlyThatUpload) {
    TempDir dir;
    compose(dir);
    addProfiles(dir, {kLd});
    // Every seventh acknowledgement is lost: retries carry the frames, the job goes on to its
    // end whatever the upload's outcome.
    test::SimProcess sim(dir, {"--sign", kLd, "--instant", "--fault", "drop-ack=7", "--state",
                               (dir / "state.json").string()});
    const CliRun r = cli(dir, "--port " + sim.linkPath() + " send " + (dir / "p.db").string() +
                               " --sign " + kLd + " --random no");
    EXPECT_NE(r.out.find(std::string(kLd) + " upload"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("* startdisplay"), std::string::npos) << r.out;
}

TEST(SendJobE2E, OnlyKnownSignsOfTheFirstSignsFamilyAreSentTo) {
    TempDir dir;
    constexpr const char* kGb = "GB010-0001";
    test::SimProcess sim(dir, {"--sign", kLd, "--sign", kGb, "--instant", "--state",
                               (dir / "state.json").string()});
    const std::string port = "--port " + sim.linkPath() + " ";

    // A sign without a profile is refused, and no profile appears for it.
    const CliRun unknown = cli(dir, port + "send --kind clock --sign " + kLd);
    EXPECT_EQ(unknown.exitCode, 2) << unknown.out << unknown.err;
    EXPECT_NE(unknown.err.find("profiles add LD010-0001"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "home" / "Regedit" / "LD010-0001.ini"));

    // LD and GB are different families: the GB sign, after the first, is left out.
    addProfiles(dir, {kLd, kGb});
    const CliRun mixed =
        cli(dir, port + "send --kind clock --sign " + std::string(kLd) + " --sign " + kGb);
    EXPECT_EQ(mixed.exitCode, 0) << mixed.out << mixed.err;
    EXPECT_EQ(countLines(mixed.out, std::string(kLd) + " clock SendingOk"), 1) << mixed.out;
    EXPECT_EQ(countLines(mixed.out, kGb), 0) << mixed.out;
    EXPECT_NE(mixed.err.find("another family than the first were left out: GB010-0001"),
              std::string::npos)
        << mixed.err;
    sim.stop();
    const nlohmann::json state = test::readJson(dir / "state.json");
    test::expectNoViolations(dir / "state.json");
    EXPECT_FALSE(state["signs"][kLd]["clock"].is_null());
    EXPECT_TRUE(state["signs"][kGb]["clock"].is_null());
}

TEST(SendJobE2E, StoredChoicesThatSelectNothingAreNotSent) {
    struct Case {
        const char* name;
        std::vector<std::string> settings; // arguments of settings set
        std::string send;                  // arguments of send after --sign
        std::string message;               // the job's line on stdout, or the refusal
        const char* part;                  // brightness or schedule: what the sign must lack
        const char* program;               // normal or special
    };
    const Case cases[] = {
        {"brightauto=3", {"bright brightauto 3", "bright bright 2"}, "--kind brightness",
         "brightness AnswerError (the normal program's brightness", "brightness", "normal"},
        {"brightauto=-1", {"bright brightauto -1"}, "--kind brightness",
         "[bright] brightauto=-1, bright=1) selects no level", "brightness", "normal"},
        {"Sbrightauto=3, full send", {"bright Sbrightauto 3", "bright Sbright 2"},
         "--program special", "[bright] Sbrightauto=3, Sbright=2) selects no level",
         "brightness", "special"},
        {"impossible special date", {"time SpecialTimeYear3 29-02-2027"},
         "--kind schedule --program special",
         "[time] SpecialTimeYear3=29-02-2027 is not a date of the form dd-MM-yyyy", "schedule",
         "special"},
        // Both dates have passed and count as today: 23:00 to 10:00 of the same day.
        {"period ending before it starts",
         {"time SpecialTimeYear1 10-12-2020", "time SpecialTime1 23",
          "time SpecialTimeYear2 17-12-2020", "time SpecialTime3 10"},
         "--kind schedule --program special", "nothing was sent: special period 1 ends on ",
         "schedule", "special"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        compose(dir, c.program);
        addProfiles(dir, {kLd});
        for (const std::string& setting : c.settings)
            ASSERT_EQ(cli(dir, "settings set " + setting).exitCode, 0) << c.name;
        test::SimProcess sim(dir, {"--sign", kLd, "--instant", "--state",
                                   (dir / "state.json").string()});
        const std::string project =
            c.send.find("--kind") == std::string::npos ? (dir / "p.db").string() + " " : "";
        const CliRun r = cli(dir, "--port " + sim.linkPath() + " send " + project + "--sign " +
                                      kLd + " " + c.send + " --random no");
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos)
            << c.name << ": " << r.out << r.err;
        sim.stop();
        const nlohmann::json state = test::readJson(dir / "state.json");
        EXPECT_TRUE(state["signs"][kLd][c.part][c.program].is_null())
            << c.name << ": " << state["signs"][kLd][c.part].dump();
    }
}

} // namespace
} // namespace halvane
