#pragma once
// Recognises one frame at the start of the received bytes. A command frame carries no length,
// so its extent follows from the command byte; the byte after the address is either a command
// or the sequence number of an item frame, and the trailer (FF 28 or FF 27) with the checksum
// tells which reading holds.

#include "sim/ReceivedFrame.h"

#include <cstddef>

namespace halvane::sim {

struct ParseContext {
    // A preamble has been seen since the line was last opened, so frames may begin with FF 00.
    bool inSession = false;
    // No more bytes are coming soon: an incomplete frame is given up instead of awaited.
    bool final = false;
};

struct ParseStep {
    bool needMore = false;  // the bytes so far may still become a frame
    std::size_t consumed = 0; // with needMore false: how many bytes frame takes (1 when skipped)
    ReceivedFrame frame;
};

ParseStep parseNextFrame(ByteView buffer, const ParseContext& context);

} // namespace halvane::sim
