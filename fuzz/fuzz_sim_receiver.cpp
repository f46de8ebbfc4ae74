// The simulator's receiver takes whatever arrives on the line: cut into frames, applied to a
// sign's state, answered and written out as JSON, it must never crash.

#include "sim/FrameReceiver.h"
#include "sim/SignAnswers.h"
#include "sim/SignState.h"
#include "sim/StateJson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane::sim;
    SignConfig config;
    config.address = "12345-6789";
    std::vector<SignState> signs{SignState(config)};
    FrameReceiver receiver;
    // The first byte chooses how the input is split into reads, as the line delivers it.
    const std::size_t chunk = size > 0 ? 1 + data[0] % 64 : 1;
    std::int64_t nowUs = 0;
    for (std::size_t at = size > 0 ? 1 : 0; at < size; at += chunk) {
        const std::size_t n = std::min(chunk, size - at);
        receiver.feed(ByteView(data + at, n), Arrival{nowUs, nowUs + 500});
        nowUs += 1000;
        for (const ReceivedFrame& frame : receiver.take(false)) {
            signs[0].apply(frame);
            (void)answerFor(signs[0], frame);
        }
    }
    for (const ReceivedFrame& frame : receiver.take(true))
        signs[0].apply(frame);
    (void)stateToJson(0, signs).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
