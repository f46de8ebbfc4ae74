#pragma once
// SHA-256, so tests and support staff can compare transferred images by a short digest.

#include "sim/SimBytes.h"

#include <string>

namespace halvane::sim {

// Upper-case hexadecimal digest of the bytes.
std::string sha256Hex(ByteView bytes);

} // namespace halvane::sim
