#pragma once
// CRC-16 of escaped frames: MSB first, initial value 0, no reflection, no final XOR
// (CRC-16/XMODEM with the default polynomial). The polynomial is a setting
// ([system] CrcPolynomial) so a sign family with another polynomial can be served without a
// new build; 0x1021 is what every known sign uses.

#include "core/link/Bytes.h"

namespace halvane::link {

inline constexpr std::uint16_t kDefaultCrcPolynomial = 0x1021;

std::uint16_t crc16(ByteView bytes, std::uint16_t polynomial = kDefaultCrcPolynomial);

} // namespace halvane::link
