#include "core/render/Utf8Text.h"

#include <gtest/gtest.h>

namespace halvane::render {
namespace {

TEST(Utf8Text, DecodesCharactersAndReplacesMalformedBytes) {
    EXPECT_EQ(decodeUtf8("Ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"Ab\u00e9\u20ac\U0001F600");
    EXPECT_EQ(decodeUtf8("a\xC3"), U"a\uFFFD");           // cut in the middle
    EXPECT_EQ(decodeUtf8("\xE9t\xE9"), U"\uFFFDt\uFFFD"); // Latin-1 bytes
    // Forms the strict decoder refuses, a byte at a time: an overlong "/", a surrogate.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(encodeUtf8(U"\u00e9\u20ac\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf8Text, DropsTheLastCharacterNotTheLastByte) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c :
         {Case{"", ""}, Case{"a", ""}, Case{"caf\xC3\xA9", "caf"}, Case{"x\xE2\x82\xAC", "x"},
          Case{"\xF0\x9F\x98\x80", ""}, Case{"ab\x80", "ab"}})
        EXPECT_EQ(dropLastCharacter(c.in), c.out) << c.in;
}

} // namespace
} // namespace halvane::render
