/*
 * Converts between UTF-8, UTF-16 of either byte order and Windows-1252. decodeText picks an
 * encoding from a byte order mark or by checking the bytes, and encodeText writes one back. Every
 * UTF-8 read goes through nextCodePoint. kCp1252High is the one mapping for bytes 0x80..0x9F and
 * is used in both directions. The case and trim helpers at the end work on ASCII only.
 */
#include "core/app/TextEncoding.h"

#include <array>
#include <cstdint>

namespace halvane::app {
namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; 0 where the byte is undefined (kept as is,
// mapped to the C1 control of the same value as Windows does).
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

DecodedText decodeUtf16(std::string_view body, bool littleEndian, TextEncoding encoding) {
    DecodedText result;
    result.encoding = encoding;
    // An odd length marks the text damaged, and the last single byte is dropped because units
    // counts whole pairs only.
    if (body.size() % 2 != 0)
        result.damaged = true;
    const std::size_t units = body.size() / 2;
    auto unitAt = [&](std::size_t k) -> std::uint16_t {
        const auto a = static_cast<unsigned char>(body[2 * k]);
        const auto b = static_cast<unsigned char>(body[2 * k + 1]);
        return littleEndian ? static_cast<std::uint16_t>(a | (b << 8))
                            : static_cast<std::uint16_t>((a << 8) | b);
    };
    for (std::size_t k = 0; k < units; ++k) {
        std::uint32_t u = unitAt(k);
        // A high surrogate followed by a low one forms one code point and consumes both units. For
        // example, D83D, DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const std::uint32_t low = unitAt(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(result.utf8, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        // A surrogate without its partner, including a high one in the last unit, becomes U+FFFD
        // and marks the text damaged.
        if (u >= 0xD800 && u <= 0xDFFF) {
            result.damaged = true;
            u = 0xFFFD;
        }
        appendUtf8(result.utf8, u);
    }
    return result;
}

void appendUtf16(std::string& out, std::uint32_t cp, bool littleEndian) {
    auto unit = [&](std::uint16_t u) {
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>(u >> 8);
        if (littleEndian) {
            out.push_back(lo);
            out.push_back(hi);
        } else {
            out.push_back(hi);
            out.push_back(lo);
        }
    };
    // A code point above 0xFFFF is split into two units. For 0x1F600, subtracting 0x10000 leaves
    // 0xF600, which gives 0xD800 + 0x3D and 0xDC00 + 0x200. encodeText feeds this from
    // nextCodePoint, which never returns a surrogate.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
        unit(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        unit(static_cast<std::uint16_t>(cp));
    }
}

} // namespace

std::uint32_t nextCodePoint(std::string_view text, std::size_t& i) {
    // The caller must keep i below text.size(); the first byte is read without a check.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    std::uint32_t cp = 0;
    // The lead byte gives the sequence length and its payload bits. A stray continuation byte
    // (10xxxxxx), or 0xF8 and above, falls to the else branch.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence running past the end yields U+FFFD and consumes only the lead byte, so the bytes
    // after it are read again on their own.
    if (i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // An encoding longer than needed is refused. C0 80 builds 0 in two bytes, so C0 becomes
    // U+FFFD, and 80 then gives a second U+FFFD on its own.
    const bool overlong =
        (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(static_cast<char32_t>(nextCodePoint(text, i)));
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text)
        appendUtf8(out, cp);
    return out;
}

// Picks 1 to 4 bytes by range. For example, U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t before = i;
        const std::uint32_t cp = nextCodePoint(bytes, i);
        // A U+FFFD counts as an error only when it was produced for a bad byte. A replacement
        // character written in the text as its own three bytes is valid input.
        if (cp == 0xFFFD && !(i - before == 3 && bytes.substr(before, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only bytes 0x80..0x9F need the table. Bytes below 0x80 and from 0xA0 to 0xFF have the
        // code point of the same value.
        if (b >= 0x80 && b <= 0x9F)
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::uint32_t cp = nextCodePoint(utf8, i);
        // Code points equal to their byte are copied straight. The rest are searched in the table,
        // so one found at index 5 becomes byte 0x85, and any not found becomes '?'.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
            if (kCp1252High[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

bool isWindows1252Character(std::uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return true;
    // Uses the same two ranges and table search as utf8ToWindows1252, so true means the code point
    // is not turned into '?'.
    for (const std::uint16_t mapped : kCp1252High)
        if (mapped == codePoint)
            return true;
    return false;
}

DecodedText decodeText(std::string_view bytes) {
    // The BOM sets the encoding label, but the body is still checked. A body that is not valid
    // UTF-8 is read as Windows-1252 while the encoding stays Utf8Bom.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        DecodedText r;
        r.encoding = TextEncoding::Utf8Bom;
        const auto body = bytes.substr(3);
        r.utf8 = isValidUtf8(body) ? std::string(body) : windows1252ToUtf8(body);
        return r;
    }
    // UTF-16 is recognised only by its BOM. Without a BOM, the bytes are tried as UTF-8 and
    // otherwise taken as Windows-1252, which accepts every byte sequence.
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return decodeUtf16(bytes.substr(2), true, TextEncoding::Utf16LE);
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return decodeUtf16(bytes.substr(2), false, TextEncoding::Utf16BE);
    DecodedText r;
    if (isValidUtf8(bytes)) {
        r.encoding = TextEncoding::Utf8;
        r.utf8 = std::string(bytes);
    } else {
        r.encoding = TextEncoding::Windows1252;
        r.utf8 = windows1252ToUtf8(bytes);
    }
    return r;
}

std::string encodeText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return std::string(utf8);
    case TextEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + std::string(utf8);
    case TextEncoding::Windows1252:
        return utf8ToWindows1252(utf8);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool le = encoding == TextEncoding::Utf16LE;
        // Both UTF-16 forms are written with their BOM, so decodeText recognises them when read
        // back. Malformed UTF-8 input comes out as U+FFFD.
        std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
        std::size_t i = 0;
        while (i < utf8.size())
            appendUtf16(out, nextCodePoint(utf8, i), le);
        return out;
    }
    }
    return std::string(utf8);
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    // Bytes of 0x80 and above are left alone, so UTF-8 sequences pass through unchanged.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string trim(std::string_view text) {
    // An empty or all-blank text gives an empty string. Otherwise both ends are cut at the six
    // ASCII white-space characters.
    const char* ws = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(ws);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(ws);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace halvane::app
