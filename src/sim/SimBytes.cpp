/*
 * Hex and text views of bytes; textOf copies each byte unchanged as a character.
 */
#include "sim/SimBytes.h"

#include "core/bytes/Hex.h"

namespace halvane::sim {

std::string toCompactHex(ByteView bytes) {
    return bytes::toHex(bytes);
}

std::string toSpacedHex(ByteView bytes) {
    return toHex(bytes, bytes::HexCase::Upper, " ");
}

std::string textOf(ByteView bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace halvane::sim
