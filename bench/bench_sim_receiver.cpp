// The simulator's side of a full program upload: cutting the stream into frames and keeping
// the sign's state, and writing that state as JSON. The line itself carries 960 bytes/s.

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "sim/FrameReceiver.h"
#include "sim/SignState.h"
#include "sim/StateJson.h"

#include <benchmark/benchmark.h>

using namespace halvane;

namespace {

const std::string kSign = "12345-6789";

// 45 text rows of 8 bitmap frames each (the largest normal program), one opening.
link::Bytes fullUpload() {
    // The stream opens with the preamble, then 45 × 8 = 360 command frames, then two closing
    // bytes.
    link::Bytes stream(link::kPreamble.begin(), link::kPreamble.end());
    for (int row = 1; row <= 45; ++row)
        for (int j = 0; j < 8; ++j) {
            // Each body is 28 bytes of 0x01 whose last two become 0xF5 and 8 * 16 + j (128 to
            // 135), followed by 96 content bytes and their byteSum: 125 bytes in all.
            link::Bytes body(28, 0x01);
            body[26] = 0xF5;
            body[27] = static_cast<std::uint8_t>(8 * 16 + j);
            link::Bytes content(96);
            // Content varies with row and frame, truncated to a byte: row 1, j 0, i 20 gives 261,
            // stored as 5.
            for (std::size_t i = 0; i < content.size(); ++i)
                content[i] = static_cast<std::uint8_t>(i * 13 + row + j);
            link::append(body, content);
            body.push_back(link::byteSum(content));
            link::append(stream, link::buildCommandFrame(kSign, static_cast<std::uint8_t>(row),
                                                         body, link::kTrailerItem));
        }
    stream.push_back(0xFF);
    stream.push_back(0x28);
    return stream;
}

// The whole stream arrives at once; a Preamble frame opens the line on the sign before being
// applied like every other frame.
sim::SignState receivedState(const link::Bytes& stream) {
    sim::SignConfig config;
    config.address = kSign;
    sim::SignState sign(config);
    sim::FrameReceiver receiver;
    receiver.feed(stream, sim::Arrival{0, 0});
    for (const auto& frame : receiver.take(true)) {
        if (frame.kind == sim::ReceivedKind::Preamble)
            sign.lineOpened();
        sign.apply(frame);
    }
    return sign;
}

void BM_ReceiveFullUpload(benchmark::State& state) {
    const link::Bytes stream = fullUpload();
    for (auto _ : state)
        benchmark::DoNotOptimize(receivedState(stream).items.size());
    // Throughput of the run, to compare with the line's 960 bytes/s.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ReceiveFullUpload)->Unit(benchmark::kMillisecond);

void BM_StateJsonOfFullProgram(benchmark::State& state) {
    // Received once outside the loop, so only building the JSON and its dump are timed.
    const std::vector<sim::SignState> signs{receivedState(fullUpload())};
    for (auto _ : state)
        benchmark::DoNotOptimize(sim::stateToJson(1, signs).dump(2).size());
}
BENCHMARK(BM_StateJsonOfFullProgram)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
