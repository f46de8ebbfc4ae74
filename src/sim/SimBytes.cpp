#include "sim/SimBytes.h"

namespace halvane::sim {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
}

std::string toCompactHex(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

std::string toSpacedHex(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out.push_back(' ');
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

std::string textOf(ByteView bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace halvane::sim
