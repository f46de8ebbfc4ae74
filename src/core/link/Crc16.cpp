/*
 * Computes a bitwise CRC-16, shifting each byte into the high end of the register and folding in
 * the polynomial whenever the top bit is shifted out.
 */
#include "core/link/Crc16.h"

namespace halvane::link {

std::uint16_t crc16(ByteView bytes, std::uint16_t polynomial) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (static_cast<unsigned>(b) << 8));
        for (int bit = 0; bit < 8; ++bit) {
            if (crc & 0x8000)
                crc = static_cast<std::uint16_t>((crc << 1) ^ polynomial);
            else
                crc = static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

} // namespace halvane::link
