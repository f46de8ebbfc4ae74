/*
 * Copies text byte for byte, writes and reads hex through the shared hex helpers, and appends one
 * byte run to another.
 */
#include "core/link/Bytes.h"

#include "core/bytes/Hex.h"

namespace halvane::link {

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string toHex(ByteView bytes) {
    return bytes::toHex(bytes, bytes::HexCase::Upper, " ");
}

std::optional<Bytes> parseHex(std::string_view text) {
    return bytes::fromHex(text);
}

void append(Bytes& a, ByteView b) {
    a.insert(a.end(), b.begin(), b.end());
}

} // namespace halvane::link
