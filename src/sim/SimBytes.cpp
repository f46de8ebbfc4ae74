#include "sim/SimBytes.h"

namespace halvane::sim {

std::string toCompactHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::string textOf(ByteView bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace halvane::sim
