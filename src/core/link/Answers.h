#pragma once
// Reading the sign's answers to escaped frames. The application reads an answer raw: it does
// not remove the stuffing and does not check the CRC; it looks at fixed positions.
//
//   0      0x7E
//   1      0x02 (from the sign) - looked at only by the detection probe
//   15     status, 0 = done; for the version query the first version byte
//   16..18 version query only: the further version bytes
//   last   0x7E - looked at only by the detection probe

#include "core/link/Bytes.h"
#include "core/link/SignVersion.h"

#include <string>

namespace halvane::link {

inline constexpr std::size_t kEscapedAnswerLength = 19;
inline constexpr std::size_t kVersionAnswerLength = 20;
inline constexpr std::size_t kDetectionAnswerMinimum = 22;
inline constexpr std::size_t kStatusPosition = 15;

// How many bytes the escaped-answer wait reads for a command: 20 for the version query, 19
// for every other command.
std::size_t expectedEscapedAnswerLength(std::uint8_t command);

// First byte 0x7E and status byte 0; otherwise an Answer error that says what was wrong.
Result<void> checkStatusAnswer(ByteView answer);

// First byte 0x7E, then the version from bytes 15..18; otherwise an Answer error.
Result<SignVersion> parseVersionAnswer(ByteView answer, char decimalSeparator = '.');

// The detection probe's rule: at least 22 bytes, byte 0 = 0x7E, byte 1 = 0x02, last = 0x7E.
bool isDetectionAnswer(ByteView answer);

} // namespace halvane::link
