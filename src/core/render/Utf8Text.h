#pragma once
// Text is UTF-8 in core; renderers and editors count characters, not bytes.

#include <string>
#include <string_view>

namespace halvane::render {

// Code points of UTF-8 text. A malformed byte becomes U+FFFD, so every byte counts once and
// nothing is lost or read past the end.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// The text without its last character (not its last byte).
std::string dropLastCharacter(std::string_view text);

} // namespace halvane::render
