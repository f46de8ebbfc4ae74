// Text entry in the program editor: a text row receiving a long text (pasted, or given by a
// compose script) is fitted to the width limit and rendered into its ten variant files. The
// signs in use are of a restricted family (720 px limit).

#include "core/animations/AnimationCatalogue.h"
#include "core/app/Clock.h"
#include "core/editing/ProgramEditor.h"
#include "core/program/VariantTextRenderer.h"
#include "core/services/AppContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace halvane;
namespace fs = std::filesystem;

class EditorFolder {
  public:
    explicit EditorFolder(int textSizeEntry) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() / ("halvane-bench-editor-" + std::to_string(stamp));
        fs::create_directories(path_);
        std::ofstream(path_ / "tiaoping.ini", std::ios::binary)
            << "[system]\r\nAniTotal=15\r\nSpeAniTotal=2\r\n";
        context_ = std::make_unique<services::AppContext>(path_, clock_);
        renderer_ = std::make_unique<program::VariantTextRenderer>(path_);
        renderer_->setRestrictedFamilyInUse(true);
        editor_ = std::make_unique<editing::ProgramEditor>(*context_, *renderer_);
        editor_->setSignTypeId(1);
        editor_->selectProgram(program::kNormalProgram);
        // A folder that cannot hold the row's bitmaps stops the benchmark here, with the reason.
        editor_->createRow(halvane::program::TLedProgram::mbtext).value();
        editor_->setTextSizeEntry(textSizeEntry).value();
    }
    ~EditorFolder() {
        editor_.reset();
        renderer_.reset();
        context_.reset();
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    halvane::editing::ProgramEditor& editor() { return *editor_; }

  private:
    fs::path path_;
    halvane::app::VirtualClock clock_;
    std::unique_ptr<services::AppContext> context_;
    std::unique_ptr<program::VariantTextRenderer> renderer_;
    std::unique_ptr<editing::ProgramEditor> editor_;
};

std::string textOfLength(std::size_t length) {
    std::string text;
    while (text.size() < length)
        text += "Pharmacie ";
    text.resize(length);
    return text;
}

void enterText(benchmark::State& state, int textSizeEntry, const std::string& text) {
    EditorFolder folder(textSizeEntry);
    for (auto _ : state) {
        const Result<editing::TextEntry> entry = folder.editor().setText(text);
        if (!entry) {
            state.SkipWithError(entry.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(folder.editor().currentItem().datastring);
    }
}

// Words in the medium size; the argument is the length of the text in characters.
void BM_EditorLongText(benchmark::State& state) {
    enterText(state, 1, textOfLength(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_EditorLongText)
    ->Arg(120)
    ->Arg(200)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

// A full text field of wide letters in the large size: about three quarters of it must go.
void BM_EditorWideText(benchmark::State& state) {
    enterText(state, 2, std::string(200, 'W'));
}
BENCHMARK(BM_EditorWideText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
