// Saving and opening a full 44-row normal program as a project table, and recording a send in
// the history (which writes the same table to temp/ inside the transaction).
#include "core/app/Clock.h"
#include "core/program/HistoryStore.h"
#include "core/program/ProjectTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace halvane;
namespace fs = std::filesystem;

// Every row has the same text and field sizes; only index, caption and bitmap file name vary with
// i, so each iteration handles the same volume.
std::vector<program::ProjectRecord> fullProgram() {
    std::vector<program::ProjectRecord> rows(44);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& r = rows[i];
        r.index = std::to_string(i);
        r.caption = "Texte " + std::to_string(i);
        r.text = "Pharmacie de garde ouverte 24h/24";
        r.dirtext = "/home/user/.local/share/halvane/Texte." + std::to_string(i) + "_1.bmp";
        r.time = "0";
        r.name = "241";
        // Fixed-length strings of '0': 150 characters for TimeSect, 28 for date_time.
        r.TimeSect = std::string(150, '0');
        r.date_time = std::string(28, '0');
        r.dates = r.datee = "NO";
        // Variant bitmaps of a 6-screen text row: 16-pixel rows (~1.2 KB), HD 24-pixel (~2.7 KB).
        for (std::size_t p = 0; p < program::kProjectPictureCount; ++p)
            r.pictures[p].assign(p >= 4 && p <= 7 ? 2700 : 1200, 'B');
    }
    return rows;
}

// The folder name is fixed, so runs reuse it; create_directories does nothing when it already
// exists.
fs::path benchFolder() {
    const fs::path folder = fs::temp_directory_path() / "halvane-bench-project";
    fs::create_directories(folder);
    return folder;
}

void BM_WriteProjectTable44Rows(benchmark::State& state) {
    const auto rows = fullProgram();
    const fs::path path = benchFolder() / "full.db";
    // Each iteration rewrites the same file; the result is only kept from being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(program::writeProjectTable(path, rows));
}
BENCHMARK(BM_WriteProjectTable44Rows)->Unit(benchmark::kMillisecond);

void BM_ReadProjectTable44Rows(benchmark::State& state) {
    // A file apart from the write benchmark's, written once before timing so only reading is
    // measured.
    const fs::path path = benchFolder() / "full-read.db";
    (void)program::writeProjectTable(path, fullProgram());
    for (auto _ : state)
        benchmark::DoNotOptimize(program::readProjectTable(path));
}
BENCHMARK(BM_ReadProjectTable44Rows)->Unit(benchmark::kMillisecond);

void BM_RecordNormalProgramEntry(benchmark::State& state) {
    const fs::path folder = benchFolder() / "history";
    // Emptied first so entries left by an earlier run are not present.
    fs::remove_all(folder);
    fs::create_directories(folder);
    app::VirtualClock clock;
    auto store = halvane::program::HistoryStore::open(folder, clock);
    program::HistoryEntryInput in;
    in.type = halvane::program::HistoryEntryType::NormalProgram;
    in.name = "Programme";
    in.signs = {"LD010-0001", "HD020-0002"};
    // The same entry, two signs and the full program, is recorded on every iteration.
    in.program = fullProgram();
    for (auto _ : state)
        benchmark::DoNotOptimize((*store)->recordEntry(in));
}
BENCHMARK(BM_RecordNormalProgramEntry)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
