#pragma once
// Text is UTF-8 in core; renderers and editors count characters, not bytes (the decoder is
// app::decodeUtf8).

#include "core/app/TextEncoding.h"

#include <string>
#include <string_view>

namespace halvane::render {

using app::decodeUtf8;
using app::encodeUtf8;

// The text without its last character (not its last byte).
std::string dropLastCharacter(std::string_view text);

} // namespace halvane::render
