/*
 * Sums bytes modulo 256 (FF + 02 gives 01) and appends that sum to a copied body for checksummed
 * frames.
 */
#include "core/link/Checksum.h"

namespace halvane::link {

std::uint8_t byteSum(ByteView bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return static_cast<std::uint8_t>(sum & 0xFF);
}

Bytes withSum(ByteView data) {
    Bytes out(data.begin(), data.end());
    out.push_back(byteSum(data));
    return out;
}

} // namespace halvane::link
