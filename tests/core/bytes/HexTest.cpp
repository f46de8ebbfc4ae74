/*
 * Checks the hex text helpers and SHA-256 with its hex form. toHex writes two digits per byte,
 * upper case unless asked otherwise, with an optional separator placed only between bytes. fromHex
 * accepts pairs in either case, allows whitespace only between pairs and returns nullopt for
 * anything else. A round trip over every byte value ties the two together.
 */
#include "core/bytes/Hex.h"
#include "core/bytes/Sha256.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace halvane::bytes {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Hex, WritesTwoDigitsPerByteInTheAskedCaseAndSeparator) {
    const Bytes bytes{0x00, 0x0A, 0x7F, 0xFF};
    EXPECT_EQ(toHex(bytes), "000A7FFF");
    EXPECT_EQ(toHex(bytes, HexCase::Lower), "000a7fff");
    // The separator goes only between bytes, with none at the end, and an empty input gives an
    // empty string.
    EXPECT_EQ(toHex(bytes, HexCase::Upper, " "), "00 0A 7F FF");
    EXPECT_EQ(toHex(Bytes{}, HexCase::Upper, " "), "");
    EXPECT_EQ(hexByte(0xA5), "A5");
    EXPECT_EQ(hexByte(0x05), "05");
}

TEST(Hex, ReadsPairsOfEitherCaseAndRefusesAnythingElse) {
    struct Case {
        std::string text;
        std::optional<Bytes> bytes;
    };
    const Case cases[] = {
        {"", Bytes{}},
        {"0aFF", Bytes{0x0A, 0xFF}},
        {"55 ff\t55\n", Bytes{0x55, 0xFF, 0x55}},
        {"5", std::nullopt},     // incomplete pair
        {"5 5", std::nullopt},   // a pair split by a space
        {"0G", std::nullopt},    // not a digit
        {"0x10", std::nullopt},  // no prefixes
        {"12-34", std::nullopt}, // no other separators
    };
    for (const Case& c : cases)
        EXPECT_EQ(fromHex(c.text), c.bytes) << '"' << c.text << '"';
    // Each of the 256 byte values is written in lower case and read back, and must give the same
    // single byte.
    for (int b = 0; b < 256; ++b) {
        const Bytes one{static_cast<std::uint8_t>(b)};
        EXPECT_EQ(fromHex(toHex(one, HexCase::Lower)), one);
    }
}

TEST(Sha256, DigestBytesAndBothCasesOfItsText) {
    const std::string text = "abc";
    const Bytes abc(text.begin(), text.end());
    const auto digest = sha256(abc);
    // The digest has 32 bytes; the first and last bytes are checked before the whole hex text.
    EXPECT_EQ(digest[0], 0xBA);
    EXPECT_EQ(digest[31], 0xAD);
    EXPECT_EQ(sha256Hex(abc, HexCase::Upper),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // Lengths around the padding boundary (55, 56, 63, 64 bytes) each take the right number
    // of blocks: the digests differ and are 64 digits long.
    std::vector<std::string> seen;
    // SHA-256 pads with one 0x80 byte and an 8-byte length, so 55 bytes still fit one 64-byte
    // block, while 56, 63, 64 and 65 bytes need two.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u}) {
        // With no case given, sha256Hex writes lower case, as the expected text below shows.
        const std::string hex = sha256Hex(Bytes(length, 'a'));
        EXPECT_EQ(hex.size(), 64u);
        for (const std::string& other : seen)
            EXPECT_NE(hex, other);
        seen.push_back(hex);
    }
    EXPECT_EQ(sha256Hex(Bytes(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

} // namespace
} // namespace halvane::bytes
