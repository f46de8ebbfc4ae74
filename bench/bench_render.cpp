// Rendering speed: the ten-variant pass of a text row at the width limit (what runs on every
// keystroke), the five-by-seven pass, and one tick of the preview engine.

#include "core/app/Clock.h"
#include "core/render/BmpCodec.h"
#include "core/render/FiveBySeven.h"
#include "core/render/PreviewEngine.h"
#include "core/render/TextRendering.h"
#include "core/render/Utf8Text.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace halvane::render;

TrueTypeRenderer& renderer() {
    static const std::unique_ptr<TrueTypeRenderer> instance =
        TrueTypeRenderer::open(locateLiberationSans().value()).value();
    return *instance;
}

// The longest text that still fits the 1080-px limit of the HD variants at this size.
std::string textFillingLimit(TextSizeClass size) {
    std::string text;
    for (;;) {
        const std::string longer = text + (text.size() % 11 == 10 ? " " : "Pharmacie");
        TrueTypeRowInput input{longer, size, {}, false};
        if (renderTrueTypeRow(renderer(), input).mustShorten)
            return text;
        text = longer;
    }
}

void tenVariantPass(benchmark::State& state, TextSizeClass size) {
    TrueTypeRowInput input{textFillingLimit(size), size, {}, false};
    for (auto _ : state) {
        TrueTypeRowRendering row = renderTrueTypeRow(renderer(), input);
        benchmark::DoNotOptimize(row);
    }
}

void BM_TenVariantsAtLimit(benchmark::State& state) {
    tenVariantPass(state, static_cast<TextSizeClass>(state.range(0)));
}
BENCHMARK(BM_TenVariantsAtLimit)->Arg(9)->Arg(12)->Arg(16)->Arg(17)->Unit(benchmark::kMillisecond);

// The same pass including the 4-bit BMP encoding of the ten files (the write itself is I/O).
void BM_TenVariantsAtLimitEncoded(benchmark::State& state) {
    TrueTypeRowInput input{
        textFillingLimit(TextSizeClass::Outline), TextSizeClass::Outline, {}, false};
    for (auto _ : state) {
        const TrueTypeRowRendering row = renderTrueTypeRow(renderer(), input);
        for (const VariantBitmap& v : row.variants)
            benchmark::DoNotOptimize(encodeBmp(v.bitmap, BmpDepth::FourBit16Colour));
    }
}
BENCHMARK(BM_TenVariantsAtLimitEncoded)->Unit(benchmark::kMillisecond);

void BM_FiveBySevenPass(benchmark::State& state) {
    for (auto _ : state) {
        FiveBySevenRowRendering row = renderFiveBySevenRow("Garde\r\n24h/24");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_FiveBySevenPass)->Unit(benchmark::kMicrosecond);

void BM_EngineTick(benchmark::State& state) {
    halvane::app::VirtualClock clock;
    CrossPicture picture;
    PreviewEngine engine(picture, clock);
    engine.setInverse(true);
    Bitmap text(1104, 16);
    for (int x = 0; x < text.width(); x += 2)
        text.setPixel(x, x % 16, kPureRed);
    engine.startTextRowPreview(text, 3, 1, 1);
    for (auto _ : state) {
        clock.advance(19);
        engine.tick();
    }
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
