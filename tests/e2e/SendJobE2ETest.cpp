// The whole send job from the command line to emulated signs on a pseudo-terminal: what each
// sign holds afterwards, the job kinds, the special program, and misbehaving signs.

#include "core/app/IniFile.h"
#include "e2e/CliHarness.h"
#include "sim/SimHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace halvane {
namespace {

using test::addProfiles;
using test::cli;
using test::CliRun;
using test::readText;
using test::TempDir;

constexpr const char* kLd = "LD010-0001";
constexpr const char* kHd = "HD310-0001";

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

int countLines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t pos = text.find(needle); pos != std::string::npos;
         pos = text.find(needle, pos + 1))
        ++n;
    return n;
}

// The week the full job sends: every field of the opening-hours dialog, as the settings hold
// them, and the digits the sign must receive for them (a one-character field is sent with a
// leading 0; a non-stop day is sent as 00:00-23:59, 23:59-00:00 whatever its fields say).
struct WeekSetting {
    std::array<const char*, 8> fields; // SH SM EH EM of period 1, then of period 2
    bool nonStop;
};
constexpr WeekSetting kWeek[7] = {
    {{"08", "30", "12", "15", "13", "45", "19", "05"}, false},
    {{"7", "0", "11", "55", "14", "0", "18", "30"}, false},
    {{"09", "00", "12", "00", "14", "00", "18", "00"}, true},
    {{"10", "05", "12", "10", "15", "20", "20", "25"}, false},
    {{"06", "40", "10", "50", "11", "00", "23", "55"}, false},
    {{"09", "00", "12", "00", "12", "00", "12", "00"}, false},
    {{"00", "00", "00", "00", "00", "00", "00", "00"}, false},
};
constexpr const char* kWeekDigits = "0830121513451905"
                                    "0700115514001830"
                                    "0000235923590000"
                                    "1005121015202025"
                                    "0640105011002355"
                                    "0900120012001200"
                                    "0000000000000000";

// Writes kWeek and the switch-off option (off at 20:35, on again at 07:05) to the settings.
void storeWeek(const TempDir& dir) {
    static const char* const stems[4] = {"starth", "startm", "endh", "endm"};
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    for (int d = 1; d <= 7; ++d) {
        const WeekSetting& day = kWeek[d - 1];
        for (int f = 0; f < 8; ++f)
            values.emplace_back("time",
                                stems[f % 4] + std::to_string(d) + "." + std::to_string(f / 4 + 1),
                                day.fields[static_cast<std::size_t>(f)]);
        values.emplace_back("time", "non-stop" + std::to_string(d), day.nonStop ? "1" : "0");
    }
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"NormalCheck", "1"},
                                                          {"NormalCloseth", "20"},
                                                          {"NormalClosetm", "35"},
                                                          {"NormalStartth", "07"},
                                                          {"NormalStarttm", "05"}})
        values.emplace_back("time", key, value);
    const auto written = app::IniFile(dir / "home" / "tiaoping.ini").writeMany(values);
    ASSERT_TRUE(written) << written.error().message;
}

// A sign bitmap file as rows of '#' (lit: red component 160 or more) and '.', top row first.
// Reads the uncompressed forms a BMP writer produces: 1, 4 and 8 bits with a palette, 24 and 32
// bits without.
std::vector<std::string> bitmapRows(const std::filesystem::path& file) {
    const std::string b = readText(file);
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b.at(at))) |
               static_cast<unsigned>(static_cast<unsigned char>(b.at(at + 1))) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || u32(30) != 0)
        return {"not an uncompressed BMP: " + file.string()};
    const std::size_t dataAt = u32(10), headerSize = u32(14);
    const std::int32_t width = static_cast<std::int32_t>(u32(18));
    const std::int32_t rawHeight = static_cast<std::int32_t>(u32(22));
    const unsigned bits = u16(28);
    const std::size_t height = static_cast<std::size_t>(rawHeight < 0 ? -rawHeight : rawHeight);
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t paletteAt = 14 + headerSize; // B, G, R, reserved per entry
    std::vector<std::string> rows(height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t stored = rawHeight < 0 ? y : height - 1 - y; // bottom-up unless negative
        const std::size_t row = dataAt + stored * stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            unsigned red = 0;
            if (bits <= 8) {
                const unsigned byte = static_cast<unsigned char>(b.at(row + x * bits / 8));
                const unsigned shift = 8 - bits - (x * bits % 8);
                const unsigned index = (byte >> shift) & ((1u << bits) - 1);
                red = static_cast<unsigned char>(b.at(paletteAt + index * 4 + 2));
            } else {
                red = static_cast<unsigned char>(b.at(row + x * (bits / 8) + 2));
            }
            rows[y] += red >= 160 ? '#' : '.';
        }
    }
    return rows;
}

// The one text-row bitmap of a model variant that the CLI rendered into the program folder.
std::filesystem::path renderedBitmap(const TempDir& dir, const std::string& variant) {
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "home")) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = "_" + variant + ".bmp";
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            EXPECT_TRUE(found.empty())
                << "two " << variant << " bitmaps: " << found << ", " << name;
            found = entry.path();
        }
    }
    return found;
}

// Local time of a clock body as the sign received it: seconds in BCD, then "yyy" (the year's
// last three digits) MM dd, the day of the week 1..7 and HH mm in ASCII.
struct SignClock {
    std::time_t when = -1;
    int dayOfWeek = 0;
};
SignClock signClock(const std::string& hex) {
    SignClock c;
    if (hex.size() != 26)
        return c;
    auto digits = [&](std::size_t byte, std::size_t count) {
        int v = 0;
        for (std::size_t i = 0; i < count; ++i)
            v = v * 10 + (std::stoi(hex.substr((byte + i) * 2, 2), nullptr, 16) - '0');
        return v;
    };
    if (hex.find_first_not_of("0123456789", 0) < 2)
        return c; // seconds not in BCD
    std::tm t{};
    t.tm_sec = std::stoi(hex.substr(0, 2)); // BCD reads as decimal digits
    t.tm_year = 2000 + digits(1, 3) - 1900;
    t.tm_mon = digits(4, 2) - 1;
    t.tm_mday = digits(6, 2);
    c.dayOfWeek = digits(8, 1);
    t.tm_hour = digits(9, 2);
    t.tm_min = digits(11, 2);
    t.tm_isdst = -1;
    c.when = std::mktime(&t);
    return c;
}

TEST(SendJobE2E, FullJobReachesSignsOfBothFrameSizes) {
    TempDir dir;
    compose(dir);
    addProfiles(dir, {kLd, kHd});
    storeWeek(dir);
    test::SimProcess sim(
        dir, {"--sign", kLd, "--sign", kHd, "--instant", "--state", (dir / "state.json").string()});
    const std::time_t sendStarts = std::time(nullptr);
    const CliRun r = cli(dir, "--port " + sim.linkPath() + " send " + (dir / "p.db").string() +
                                  " --sign " + kLd + " --sign " + kHd + " --sync --random yes");
    const std::time_t sendEnds = std::time(nullptr);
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
        // The values themselves: the week and the switch times as the settings hold them, and
        // the clock of the moment of the send (its seconds included).
        EXPECT_EQ(s["schedule"]["normal"], kWeekDigits) << sign;
        EXPECT_EQ(s["switch_off"], "2035") << sign;
        EXPECT_EQ(s["switch_on"], "0705") << sign;
        const SignClock clock = signClock(s["clock"].get<std::string>());
        EXPECT_GE(clock.when, sendStarts - 60) << sign << " " << s["clock"];
        EXPECT_LE(clock.when, sendEnds + 60) << sign << " " << s["clock"];
        std::tm local{};
        localtime_r(&clock.when, &local);
        EXPECT_EQ(clock.dayOfWeek, local.tm_wday == 0 ? 7 : local.tm_wday) << sign;
        // The text row's picture as the sign put it together from the frames equals the
        // bitmap the CLI rendered for the sign's model.
        const auto bitmap = renderedBitmap(dir, std::string(sign).substr(0, 3));
        ASSERT_FALSE(bitmap.empty()) << sign;
        const std::vector<std::string> rendered = bitmapRows(bitmap);
        EXPECT_NE(std::accumulate(rendered.begin(), rendered.end(), std::string()).find('#'),
                  std::string::npos)
            << sign << ": the text lights no pixel of " << bitmap;
        ASSERT_EQ(s["texts"].size(), 1u) << sign;
        const auto& picture = s["texts"][0];
        EXPECT_EQ(picture["height"], rendered.size()) << sign;
        EXPECT_EQ(picture["rows"].get<std::vector<std::string>>(), rendered) << sign;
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

// A sign whose model has no bitmap variant of its own (serial AF123-4567 is an FP1) gets the
// whole program, its text row as the FP0 bitmap, and the send says so once.
TEST(SendJobE2E, AModelWithoutItsOwnBitmapGetsItsFamilys) {
    constexpr const char* kFp1 = "AF123-4567";
    TempDir dir;
    dir.write("p.json", kProgram);
    const CliRun composed =
        cli(dir, "compose " + (dir / "p.json").string() + " --program normal --sign-type 0 --out " +
                     (dir / "p.db").string());
    ASSERT_EQ(composed.exitCode, 0) << composed.err;
    addProfiles(dir, {kFp1});
    test::SimProcess sim(dir,
                         {"--sign", kFp1, "--instant", "--state", (dir / "state.json").string()});
    const CliRun r = cli(dir, "--port " + sim.linkPath() + " send " + (dir / "p.db").string() +
                                  " --sign " + kFp1 + " --random no");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(countLines(r.out, std::string(kFp1) + " upload SendingOk"), 1) << r.out;
    EXPECT_EQ(countLines(r.err, "model FP1 has no text bitmaps of its own, so its text rows are "
                                "sent with the FP0 bitmaps"),
              1)
        << r.err;
    sim.stop();

    const nlohmann::json state = test::readJson(dir / "state.json");
    test::expectNoViolations(dir / "state.json");
    const auto& sign = state["signs"][kFp1];
    int animations = 0, clockRows = 0, bitmapFrames = 0;
    for (const auto& item : sign["items"]) {
        const int kind = item["kind"];
        if (kind >= 0xF5 && kind <= 0xF7)
            ++bitmapFrames;
        else if (kind >= 0xF2 && kind <= 0xF4)
            ++clockRows;
        else
            ++animations;
    }
    EXPECT_EQ(animations, 2);
    EXPECT_EQ(clockRows, 3);
    EXPECT_GE(bitmapFrames, 1);
    const auto bitmap = renderedBitmap(dir, "FP0");
    ASSERT_FALSE(bitmap.empty());
    ASSERT_EQ(sign["texts"].size(), 1u);
    EXPECT_EQ(sign["texts"][0]["rows"].get<std::vector<std::string>>(), bitmapRows(bitmap));
}

// The animation rows of a program reach the sign as the animations the user chose: with the
// shipped settings (the demo program), and with settings whose Animination table differs from
// the catalogue, under a language that adjusts the codes.
TEST(SendJobE2E, AnimationRowsReachTheSignAsChosen) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::vector<std::string>> settings; // section, key, value
        std::vector<int> kinds;                         // of the animation items, in order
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
            const CliRun r =
                cli(dir, "settings set " + setting[0] + " " + setting[1] + " " + setting[2]);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        dir.write("p.json", c.script);
        const CliRun composed = cli(dir, "compose " + (dir / "p.json").string() +
                                             " --program normal --out " + (dir / "p.db").string());
        ASSERT_EQ(composed.exitCode, 0) << c.what << ": " << composed.err;
        addProfiles(dir, {kLd});
        test::SimProcess sim(
            dir, {"--sign", kLd, "--instant", "--state", (dir / "state.json").string()});
        const CliRun sent =
            cli(dir, "--port " + sim.linkPath() + " send " + (dir / "p.db").string() + " --sign " +
                         kLd + " --random no");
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

// On a line that keeps real time (no --instant) the strict simulator measures every pause on
// its modelled 9600-baud line: a full job to both frame sizes, the special program and each
// single kind must keep every rule of the line, the 200 ms, 2000 ms and 0xF0 pauses included.
TEST(SendJobE2E, RealtimeJobsKeepEveryRuleOfTheLine) {
    TempDir dir;
    compose(dir);
    dir.write("s.json", kProgram);
    ASSERT_EQ(cli(dir, "compose " + (dir / "s.json").string() + " --program special --out " +
                           (dir / "s.db").string())
                  .exitCode,
              0);
    addProfiles(dir, {kLd, kHd});
    // The simulator times each byte when it reads it from the pseudo-terminal; on a loaded
    // machine a read can come a few milliseconds late and make the pause after it measure
    // short. 20 ms still catches a missing pause or one counted from the write rather than
    // from the end of the frame on the line; a missing pause before an F0 byte is caught
    // whatever the tolerance.
    test::SimProcess sim(dir, {"--sign", kLd, "--sign", kHd, "--timing-tolerance", "20", "--state",
                               (dir / "state.json").string()});
    const std::string port = "--port " + sim.linkPath() + " ";
    const std::string jobs[] = {
        "send " + (dir / "p.db").string() + " --sign " + kLd + " --sign " + kHd +
            " --sync --random yes",
        "send " + (dir / "s.db").string() + " --program special --sign " + kHd,
        std::string("send --kind clock --sign ") + kLd,
        std::string("send --kind brightness --sign ") + kLd,
        std::string("send --kind schedule --sign ") + kLd,
    };
    for (const std::string& job : jobs) {
        const CliRun r = cli(dir, port + job);
        EXPECT_EQ(r.exitCode, 0) << job << ": " << r.out << r.err;
        EXPECT_EQ(r.out.find("Error"), std::string::npos) << job << ": " << r.out;
    }
    sim.stop();
    test::expectNoViolations(dir / "state.json");
}

TEST(SendJobE2E, SingleKindsAndTheSpecialProgram) {
    TempDir dir;
    compose(dir, "special");
    addProfiles(dir, {kLd});
    test::SimProcess sim(dir,
                         {"--sign", kLd, "--instant", "--state", (dir / "state.json").string()});
    const std::string port = "--port " + sim.linkPath() + " ";
    for (const std::string kind : {"clock", "brightness", "schedule"}) {
        const CliRun r = cli(dir, port + "send --kind " + kind + " --sign " + kLd);
        EXPECT_EQ(r.exitCode, 0) << kind << ": " << r.out << r.err;
        EXPECT_EQ(r.out.find("AnswerError"), std::string::npos) << r.out;
    }
    const CliRun special =
        cli(dir, port + "send " + (dir / "p.db").string() + " --program special --sign " + kLd);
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
        {"silent", false},  {"drop-ack=1", false},     {"wrong-ack=2", false}, {"flood", false},
        {"noise=3", false}, {"hangup-after=1", false}, {"bad-crc", true},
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

// An upload that fails ends that upload only: the failing sign gets none of the rows after the
// refused frame, and the job goes on to the next sign, whose upload goes through, and to
// "Startdisplay". The simulator's faults act on every sign it hosts, so the two signs sit on two
// simulated lines and the job finds each sign's line by detection: the first sign acknowledges
// every frame with a wrong byte (so it is never detected and is reached on the stored port),
// the second answers properly on the other line.
TEST(SendJobE2E, FailedUploadStopsOnlyThatUpload) {
    constexpr const char* kFailing = "LD010-0001";
    constexpr const char* kHealthy = "LD010-0002";
    TempDir dir, failingLine, healthyLine;
    compose(dir);
    addProfiles(dir, {kFailing, kHealthy});
    // The failing line also hosts the second sign, so that the master pass, which runs on the
    // first sign's port before any detection, gets a quick wrong answer for it instead of a
    // long silence.
    test::SimProcess failing(failingLine,
                             {"--sign", kFailing, "--sign", kHealthy, "--instant", "--fault",
                              "wrong-ack=1", "--state", (failingLine / "state.json").string()});
    test::SimProcess healthy(healthyLine, {"--sign", kHealthy, "--instant", "--state",
                                           (healthyLine / "state.json").string()});
    for (const std::string& setting :
         {"system portpath " + failing.linkPath(),
          "system DetectPorts " + failing.linkPath() + "," + healthy.linkPath()})
        ASSERT_EQ(cli(dir, "settings set " + setting).exitCode, 0) << setting;

    const CliRun r = cli(dir, "send " + (dir / "p.db").string() + " --sign " + kFailing +
                                  " --sign " + kHealthy + " --random no");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_EQ(countLines(r.out, std::string(kFailing) + " upload AnswerError"), 1) << r.out;
    EXPECT_EQ(countLines(r.out, std::string(kHealthy) + " upload SendingOk"), 1) << r.out;
    EXPECT_EQ(countLines(r.out, "* startdisplay SendingOk"), 1) << r.out;
    failing.stop();
    healthy.stop();

    // The failing sign took in the first row's frame (five times, the same copy) and nothing
    // after it; the healthy sign holds the whole program and was told to start it.
    const nlohmann::json failingState = test::readJson(failingLine / "state.json");
    const auto& cut = failingState["signs"][kFailing]["items"];
    ASSERT_EQ(cut.size(), 1u) << cut.dump();
    EXPECT_EQ(cut[0]["sequence"], 1);
    EXPECT_EQ(cut[0]["kind"], 3);
    EXPECT_EQ(failingState["startdisplay"], 0);
    const nlohmann::json healthyState = test::readJson(healthyLine / "state.json");
    EXPECT_EQ(healthyState["startdisplay"], 1);
    std::set<int> sequences;
    for (const auto& item : healthyState["signs"][kHealthy]["items"])
        sequences.insert(item["sequence"].get<int>());
    // Six rows, the text row in two frame groups (0xF6 and 0xF7) or one: 6 or 7 numbers.
    EXPECT_GE(sequences.size(), 6u) << healthyState["signs"][kHealthy]["items"].dump();
    EXPECT_EQ(*sequences.begin(), 1);
    EXPECT_EQ(static_cast<std::size_t>(*sequences.rbegin()), sequences.size());
}

TEST(SendJobE2E, OnlyKnownSignsOfTheFirstSignsFamilyAreSentTo) {
    TempDir dir;
    constexpr const char* kGb = "GB010-0001";
    test::SimProcess sim(
        dir, {"--sign", kLd, "--sign", kGb, "--instant", "--state", (dir / "state.json").string()});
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
        {"brightauto=3",
         {"bright brightauto 3", "bright bright 2"},
         "--kind brightness",
         "brightness AnswerError (the normal program's brightness",
         "brightness",
         "normal"},
        {"brightauto=-1",
         {"bright brightauto -1"},
         "--kind brightness",
         "[bright] brightauto=-1, bright=1) selects no level",
         "brightness",
         "normal"},
        {"Sbrightauto=3, full send",
         {"bright Sbrightauto 3", "bright Sbright 2"},
         "--program special",
         "[bright] Sbrightauto=3, Sbright=2) selects no level",
         "brightness",
         "special"},
        {"impossible special date",
         {"time SpecialTimeYear3 29-02-2027"},
         "--kind schedule --program special",
         "[time] SpecialTimeYear3=29-02-2027 is not a date of the form dd-MM-yyyy",
         "schedule",
         "special"},
        // Both dates have passed and count as today: 23:00 to 10:00 of the same day.
        {"period ending before it starts",
         {"time SpecialTimeYear1 10-12-2020", "time SpecialTime1 23",
          "time SpecialTimeYear2 17-12-2020", "time SpecialTime3 10"},
         "--kind schedule --program special",
         "nothing was sent: special period 1 ends on ",
         "schedule",
         "special"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        compose(dir, c.program);
        addProfiles(dir, {kLd});
        for (const std::string& setting : c.settings)
            ASSERT_EQ(cli(dir, "settings set " + setting).exitCode, 0) << c.name;
        test::SimProcess sim(
            dir, {"--sign", kLd, "--instant", "--state", (dir / "state.json").string()});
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

// The value of "key=" in the output of history show.
std::string shown(const std::string& out, const std::string& key) {
    const std::string start = key + "=";
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        const std::string line =
            out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.compare(0, start.size(), start) == 0)
            return line.substr(start.size());
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return "(no " + key + ")";
}

// Each entry says what was really sent: the program copy holds the schedule and the
// synchronisation of the send, Master is the synchronisation as sent, sends of the special
// program's brightness or periods are told apart and replay into the special program, and
// every entry is named by its kind.
TEST(SendJobE2E, TheHistoryRecordsWhatWasSent) {
    constexpr const char* kLd2 = "LD010-0002";
    TempDir dir;
    dir.write("one.json", R"({"rows": [{"kind": "animation", "number": 3}]})");
    ASSERT_EQ(cli(dir, "compose " + (dir / "one.json").string() + " --program normal --out " +
                           (dir / "p.db").string())
                  .exitCode,
              0);
    addProfiles(dir, {kLd, kLd2, kHd});
    // Changed after the project was saved: the send carries these, not the project's.
    for (const char* setting : {"time starth1.1 08", "bright Sbrightauto 2", "bright Sbright 3"})
        ASSERT_EQ(cli(dir, std::string("settings set ") + setting).exitCode, 0) << setting;
    test::SimProcess sim(dir, {"--sign", kLd, "--sign", kLd2, "--sign", kHd, "--instant"});
    const std::string port = "--port " + sim.linkPath() + " ";

    const CliRun full = cli(dir, port + "send " + (dir / "p.db").string() + " --sign " + kLd +
                                     " --sign " + kLd2 + " --sync --random no");
    ASSERT_EQ(full.exitCode, 0) << full.out << full.err;
    const CliRun clock = cli(dir, port + "send --kind clock --sign " + std::string(kLd) +
                                      " --sign " + kHd + " --sync");
    ASSERT_EQ(clock.exitCode, 0) << clock.out << clock.err;
    EXPECT_NE(clock.err.find("cannot be synchronised"), std::string::npos) << clock.err;
    for (const char* kind : {"schedule", "brightness"}) {
        const CliRun r =
            cli(dir, port + "send --kind " + kind + " --program special --sign " + kLd);
        ASSERT_EQ(r.exitCode, 0) << kind << ": " << r.out << r.err;
    }
    sim.stop();

    const CliRun list = cli(dir, "history list");
    EXPECT_NE(list.out.find("1\t4\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\tProgramme normal (p)\tsucceeded\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("2\t0\t"), std::string::npos) << list.out;
    // The clock entry is named by the caption of the main menu's TimeMenu in the language
    // (apostrophes dropped, as in every entry name).
    EXPECT_NE(list.out.find("\tMETTRE À LHEURE\tsucceeded\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("3\t2\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\tHeures douverture (Programme de garde)\tsucceeded\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("4\t1\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\tLuminosite (Programme de garde)\tsucceeded\n"), std::string::npos)
        << list.out;

    // The full send: synchronised, and its copy holds the schedule and the choice sent.
    const CliRun program = cli(dir, "history show 1");
    ASSERT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(shown(program.out, "master"), "1");
    const CliRun copy = cli(dir, "project dump " + shown(program.out, "project"));
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    const nlohmann::json copied = nlohmann::json::parse(copy.out);
    EXPECT_EQ(copied["program"]["TimeSect"], shown(program.out, "schedule"));
    EXPECT_EQ(copied["program"]["TimeSect"].get<std::string>().substr(0, 4), "0800");
    EXPECT_EQ(copied["program"]["isyesorno"], true);

    // Synchronisation asked for LD0 and HD3 signs, which cannot be synchronised: "no".
    EXPECT_EQ(shown(cli(dir, "history show 2").out, "master"), "0");

    // The special periods sent alone, then the special brightness: told apart, and replayed
    // into the special program without touching the normal one's values.
    const CliRun periods = cli(dir, "history show 3");
    EXPECT_EQ(periods.exitCode, 0) << periods.err;
    EXPECT_EQ(shown(periods.out, "program"), "special");
    EXPECT_EQ(shown(periods.out, "schedule").size(), 87u) << periods.out;
    const CliRun brightness = cli(dir, "history show 4");
    EXPECT_EQ(shown(brightness.out, "program"), "special");
    EXPECT_EQ(shown(brightness.out, "bright"), "3");
    EXPECT_EQ(shown(brightness.out, "brightauto"), "2");

    ASSERT_EQ(cli(dir, "settings set bright Sbright 1").exitCode, 0);
    ASSERT_EQ(cli(dir, "settings set bright brightauto 1").exitCode, 0);
    const std::string before = readText(dir / "home" / "tiaoping.ini");
    for (const char* id : {"3", "4"})
        EXPECT_EQ(cli(dir, std::string("history replay ") + id).exitCode, 0) << id;
    EXPECT_EQ(cli(dir, "settings get bright Sbright").out, "3\n");
    EXPECT_EQ(cli(dir, "settings get bright brightauto").out, "1\n");
    EXPECT_EQ(cli(dir, "settings get time starth1.1").out, "08\n");
    EXPECT_NE(readText(dir / "home" / "tiaoping.ini"), before);
}

// A history that was moved away, or cannot be written, never costs an older program copy or
// the send; the exit status tells a script that the entry is missing.
TEST(SendJobE2E, AMissingHistoryEntryKeepsOldCopiesAndHasItsOwnExitStatus) {
    constexpr const char* kUnknown = "LD010-0009"; // a profile, but no sign answers for it
    TempDir dir;
    dir.write("one.json", R"({"rows": [{"kind": "animation", "number": 3}]})");
    ASSERT_EQ(cli(dir, "compose " + (dir / "one.json").string() + " --program normal --out " +
                           (dir / "p.db").string())
                  .exitCode,
              0);
    addProfiles(dir, {kLd, kUnknown});

    // Only "yes" and "no" are answers to --save-first.
    for (const char* answer : {"maybe", "''", "YES"}) {
        const CliRun r = cli(dir, "send " + (dir / "p.db").string() + " --sign " + kLd +
                                      " --save-first " + answer);
        EXPECT_EQ(r.exitCode, 2) << answer << ": " << r.out << r.err;
        EXPECT_NE(r.err.find("--save-first must be yes or no"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }

    test::SimProcess sim(dir, {"--sign", kLd, "--instant"});
    const std::string send = "--port " + sim.linkPath() + " send " + (dir / "p.db").string() +
                             " --sign " + kLd + " --random no";
    ASSERT_EQ(cli(dir, send).exitCode, 0);
    const auto temp = dir / "home" / "temp";
    const std::string firstCopy = readText(temp / "1.db");
    ASSERT_FALSE(firstCopy.empty());

    // The history is moved away, as its damage message advises; the next entry is number 1
    // again and its copy takes another name.
    std::filesystem::rename(dir / "home" / "history.db", dir / "home" / "history.db.old");
    const CliRun again = cli(dir, send);
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_NE(again.err.find((temp / "1.db").string() + " already exists"), std::string::npos)
        << again.err;
    EXPECT_EQ(readText(temp / "1.db"), firstCopy);
    EXPECT_EQ(shown(cli(dir, "history show 1").out, "project"), (temp / "1-2.db").string());

    // A history that cannot be written: the send still happens, stderr and the status say so.
    dir.write("home/history.db", std::string(4096, 'Z'));
    const std::string clock = "--port " + sim.linkPath() + " send --kind clock --sign ";
    const CliRun sent = cli(dir, clock + kLd);
    EXPECT_EQ(sent.exitCode, 3) << sent.out << sent.err;
    EXPECT_NE(sent.out.find(std::string(kLd) + " clock SendingOk"), std::string::npos) << sent.out;
    EXPECT_NE(sent.err.find("its history entry was not recorded"), std::string::npos) << sent.err;
    const CliRun failed = cli(dir, clock + kUnknown);
    EXPECT_EQ(failed.exitCode, 4) << failed.out << failed.err;
    sim.stop();
}

} // namespace
} // namespace halvane

namespace halvane {
namespace {

// Ctrl+C during a send stops it cleanly: exit status 130, the steps done so far printed, the
// history entry says "stopped", and the port is free for the next job at once.
TEST(SendJobE2E, CtrlCStopsTheSendCleanly) {
    TempDir dir;
    compose(dir);
    addProfiles(dir, {kLd});
    test::SimProcess sim(dir, {"--sign", kLd, "--lenient"});
    const std::string send = std::string(HALVANE_CLI) + " --home " + (dir / "home").string() +
                             " --port " + sim.linkPath() + " send " + (dir / "p.db").string() +
                             " --sign " + kLd + " --random no";
    // The send runs in the background; three seconds in (inside its settings steps, long
    // before its upload), it gets SIGINT as from Ctrl+C.
    const std::string script = send + " >" + (dir / "out").string() + " 2>" +
                               (dir / "err").string() +
                               " </dev/null & pid=$!; sleep 3; kill -INT "
                               "$pid; wait $pid; echo $? >" +
                               (dir / "code").string();
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_EQ(readText(dir / "code"), "130\n") << readText(dir / "err");
    const std::string out = readText(dir / "out");
    EXPECT_NE(out.find(" Stopped"), std::string::npos) << out;
    EXPECT_EQ(out.find("startdisplay"), std::string::npos) << out;
    EXPECT_NE(readText(dir / "err").find("the send was stopped"), std::string::npos);

    const CliRun list = cli(dir, "history list");
    EXPECT_NE(list.out.find("\tProgramme normal (p)\tstopped\n"), std::string::npos) << list.out;
    const CliRun show = cli(dir, "history show 1");
    EXPECT_NE(show.out.find("outcome=stopped\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("outcome.LD010-0001=stopped"), std::string::npos) << show.out;

    // The port was closed: the next job opens it and the sign answers.
    const CliRun clock = cli(dir, "--port " + sim.linkPath() + " send --kind clock --sign " + kLd);
    EXPECT_EQ(clock.exitCode, 0) << clock.out << clock.err;
    sim.stop();
}

} // namespace
} // namespace halvane
