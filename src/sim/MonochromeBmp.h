#pragma once
// A 1-bit Windows BMP of a sign picture: dark pixels black, lit pixels white (red component
// 255, so the application's own reader sees them lit).

#include "sim/TextPicture.h"

namespace halvane::sim {

Bytes encodeMonochromeBmp(const TextPicture& picture);

} // namespace halvane::sim
