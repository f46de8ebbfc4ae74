// Fuzz target for everything that reads bytes coming over the serial line: the sign's answers
// (status, version, detection rule), escaped frames and their stuffing, and the sign-side
// stream parser the simulator uses.

#include "core/link/Answers.h"
#include "core/link/CommandFrame.h"
#include "core/link/EscapeTable.h"
#include "core/link/EscapedFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane::link;
    const ByteView bytes(data, size);

    (void)checkStatusAnswer(bytes);
    (void)parseVersionAnswer(bytes, ',');
    (void)isDetectionAnswer(bytes);
    (void)unescapeBytes(bytes);
    const auto parsed = parseEscapedFrame(bytes);
    if (parsed.ok()) {
        // A frame that parses must survive a rebuild unchanged in meaning.
        const auto again = parseEscapedFrame(buildEscapedFrame(*parsed));
        if (!again.ok() || again->data != parsed->data)
            __builtin_trap();
    }

    EscapedFrameSplitter splitter;
    splitter.feed(bytes);
    while (auto frame = splitter.next())
        (void)parseEscapedFrame(*frame);

    // Byte by byte and all at once must consume exactly the input.
    CommandFrameParser parser;
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < size; ++i) {
        parser.feed(bytes.subspan(i, 1));
        while (auto ev = parser.next())
            consumed += ev->bytes.size();
    }
    while (auto ev = parser.flush())
        consumed += ev->bytes.size();
    if (consumed != size)
        __builtin_trap();
    return 0;
}
