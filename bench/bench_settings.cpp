// Reading settings from a large tiaoping.ini (a file grown by other programs, or padded):
// many values read through one Settings, as a command or a window does, and the first read of
// a fresh Settings, which parses the file.
#include "core/app/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace halvane;
namespace fs = std::filesystem;

// A program folder whose tiaoping.ini holds the usual sections followed by `megabytes` of
// other keys, last changed an hour ago.
fs::path largeSettingsFolder(std::int64_t megabytes) {
    const fs::path folder =
        fs::temp_directory_path() / ("halvane-bench-settings-" + std::to_string(megabytes));
    const fs::path file = folder / halvane::app::Settings::kFileName;
    std::error_code ec;
    const auto wanted = static_cast<std::uintmax_t>(megabytes) << 20;
    if (!fs::exists(file, ec) || fs::file_size(file, ec) < wanted) {
        fs::create_directories(folder);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "[system]\r\ncommport=3\r\nCaption=ORVENNA LED CROSS\r\n"
               "[Language]\r\nLanguage=FRANCAIS\r\n[bright]\r\nbright=2\r\n[filler]\r\n";
        std::uintmax_t written = 0;
        for (long i = 0; written < wanted; ++i) {
            const std::string line =
                "key" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
            out << line;
            written += line.size();
        }
    }
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return folder;
}

void readManyValues(const halvane::app::Settings& settings) {
    for (int i = 0; i < 25; ++i) {
        benchmark::DoNotOptimize(settings.commPort());
        benchmark::DoNotOptimize(settings.caption());
        benchmark::DoNotOptimize(settings.language());
        benchmark::DoNotOptimize(settings.getInt("bright", "bright"));
    }
}

// 100 values read through one Settings that has read the file before.
void BM_ReadManyValuesFromLargeSettings(benchmark::State& state) {
    const halvane::app::Settings settings(largeSettingsFolder(state.range(0)));
    readManyValues(settings);
    for (auto _ : state)
        readManyValues(settings);
    state.SetLabel(std::to_string(state.range(0)) + " MB");
}
BENCHMARK(BM_ReadManyValuesFromLargeSettings)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

// A command's worth: a fresh Settings, then 100 values.
void BM_FreshSettingsReadManyValues(benchmark::State& state) {
    const fs::path folder = largeSettingsFolder(state.range(0));
    for (auto _ : state) {
        const halvane::app::Settings settings(folder);
        readManyValues(settings);
    }
    state.SetLabel(std::to_string(state.range(0)) + " MB");
}
BENCHMARK(BM_FreshSettingsReadManyValues)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
