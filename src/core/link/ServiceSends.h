#pragma once
// The contact window's hidden service action: one fixed 7-byte sequence written twelve times,
// each time on its own through the raw sender (pause, open, purge, write, close; no framing,
// no answer awaited).

#include "core/link/Bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace halvane::link {

class CommandSenders;

// The sequence: the ASCII text "SRVCE" followed by CR LF. It starts neither a command frame
// (55 FF 55 FF) nor an escaped frame (7E) and is not "Startdisplay", so the sign's line reader
// takes it as raw bytes.
inline constexpr std::array<std::uint8_t, 7> kServiceSequence = {0x53, 0x52, 0x56, 0x43,
                                                                 0x45, 0x0D, 0x0A};
inline constexpr int kServiceSendCount = 12;

// The twelve raw writes of the service action, in order, each the whole sequence.
std::vector<Bytes> serviceSends();

// Writes the twelve sequences through the raw sender, one exchange each. A write that fails
// (port not opened, byte refused; the transport has reported it) does not stop the others.
// Returns how many were written.
int runServiceSends(CommandSenders& senders);

} // namespace halvane::link
