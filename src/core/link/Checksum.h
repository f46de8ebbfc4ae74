#pragma once
// The 8-bit sum that guards command frames. Which bytes it covers depends on the command
// (see the senders in CommandSet.h): usually only the data part of the body, for the random
// list every byte after the command byte.

#include "core/link/Bytes.h"

namespace halvane::link {

// Sum of the bytes modulo 256.
std::uint8_t byteSum(ByteView bytes);

// data followed by byteSum(data): the body form of the commands that carry a checksum.
Bytes withSum(ByteView data);

} // namespace halvane::link
