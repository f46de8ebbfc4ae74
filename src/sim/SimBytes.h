#pragma once
// Byte helpers of the simulator on top of the link layer's.

#include "core/link/Bytes.h"
#include "core/link/Checksum.h"

#include <string>

namespace halvane::sim {

using link::Bytes;
using link::ByteView;

// Upper-case hexadecimal without separators ("0AFF"), the form the state file uses.
std::string toCompactHex(ByteView bytes);
std::string textOf(ByteView bytes);

} // namespace halvane::sim
