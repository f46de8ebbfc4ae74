#pragma once
// Conversions between the encodings our INI and language files come in and the UTF-8 used
// everywhere inside core.

#include <cstdint>
#include <string>
#include <string_view>

namespace halvane::app {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
    bool damaged = false; // e.g. an odd byte count in UTF-16, or an unpaired surrogate
};

// Detects the encoding (BOM, else valid UTF-8, else Windows-1252) and decodes to UTF-8.
DecodedText decodeText(std::string_view bytes);

// Encodes UTF-8 text into the given encoding (with its BOM where it has one). Characters that
// Windows-1252 cannot hold become '?'.
std::string encodeText(std::string_view utf8, TextEncoding encoding);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, std::uint32_t codePoint);

// The one UTF-8 decoder of the program, strict: a byte that does not start a well-formed
// sequence (stray continuation, truncated, overlong, a surrogate, beyond U+10FFFF) yields
// U+FFFD and is passed over alone, so every byte counts once and nothing is read past the end.
// Decodes the sequence at text[i] and advances i.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i);
// Code points of UTF-8 text (renderers and editors count characters, not bytes), and back.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

bool isValidUtf8(std::string_view bytes);
std::string windows1252ToUtf8(std::string_view bytes);
std::string utf8ToWindows1252(std::string_view utf8);

// Whether a code point has a Windows-1252 byte, so that it comes back unchanged from a file
// written in that encoding (utf8ToWindows1252 turns any other into '?').
bool isWindows1252Character(std::uint32_t codePoint);

// Lower-cases ASCII letters only (section and key names compare this way, as on Windows).
std::string asciiLower(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string trim(std::string_view text);

} // namespace halvane::app