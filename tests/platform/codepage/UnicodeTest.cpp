// UTF-8 <-> UTF-16: well-formed text both ways, and the replacement of ill-formed input.
#include "platform/codepage/Unicode.h"

#include "tests/platform/codepage/TextDump.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using test::bytesOfHex;
using test::hexOf;
using test::unitsOf;

// One decoding case: utf8Hex is the input as bytesOfHex reads it, utf16 the expected text and
// replaced the expected count of U+FFFD put in. A count of 0 also makes the test encode utf16 back
// and expect the same bytes.
struct Utf8Case {
    const char* name;
    const char* utf8Hex;
    std::u16string utf16;
    std::size_t replaced;
};

// Replacements follow the maximal-subpart rule; the expected texts agree with Python's
// bytes.decode('utf-8', 'replace'), which applies the same rule.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", u"", 0},
    {"ascii with nul", "41 00 7a", std::u16string(u"A\0z", 3), 0},
    {"two-byte", "c3 a9", u"é", 0},
    {"chinese", "e5 89 96 e9 9d a2 e5 9b be", u"剖面图", 0},
    {"outside the bmp", "f0 9f 98 80", u"\U0001F600", 0},
    {"largest code point", "f4 8f bf bf", u"\U0010FFFF", 0},
    {"truncated three-byte is one", "e2 82", u"\uFFFD", 1},
    {"truncated four-byte then ascii", "f0 9f 98 41", u"\uFFFDA", 1},
    {"overlong two-byte", "c0 af", u"\uFFFD\uFFFD", 2},
    {"overlong three-byte", "e0 80 af", u"\uFFFD\uFFFD\uFFFD", 3},
    {"encoded surrogate", "ed a0 80", u"\uFFFD\uFFFD\uFFFD", 3},
    {"above u+10ffff", "f4 90 80 80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
    {"lone continuation", "80", u"\uFFFD", 1},
    {"byte ff", "61 ff 62", u"a\uFFFDb", 1},
    // The Unicode standard's own example of maximal subparts (its table 3-8).
    {"standard's example", "61 f1 80 80 e1 80 c2 62 80 63 80 bf 64",
     u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd", 6},
};

// Both sides are compared as text dumps, so a mismatch shows the differing code units even where
// they have no printable form.
TEST(Utf8ToUtf16, DecodesAndReplacesMaximalSubparts) {
    for (const Utf8Case& c : kUtf8Cases) {
        const std::string utf8 = bytesOfHex(c.utf8Hex);
        SCOPED_TRACE(std::string(c.name) + ": " + hexOf(utf8));
        const Converted<std::u16string> decoded = utf8ToUtf16(utf8);
        EXPECT_EQ(unitsOf(decoded.text), unitsOf(c.utf16));
        EXPECT_EQ(decoded.replaced, c.replaced);
        // Replacement loses the input, so those cases cannot go back: the byte 80 decodes to
        // U+FFFD, which encodes as ef bf bd.
        if (c.replaced == 0) {
            const Converted<std::string> encoded = utf16ToUtf8(c.utf16);
            EXPECT_EQ(hexOf(encoded.text), hexOf(utf8)) << "round trip";
            EXPECT_TRUE(encoded.exact());
        }
    }
}

struct Utf16Case {
    const char* name;
    std::u16string utf16;
    const char* utf8Hex;
    std::size_t replaced;
};

// Some literals are split because a \x escape takes every hex digit after it: "\xDE00b" in one
// piece would be a single escape with the value 0xDE00B. In the case of two highs, the first is
// replaced and the second still pairs with the low one.
const Utf16Case kLoneSurrogateCases[] = {
    {"high at the end", u"a\xD83D", "61 ef bf bd", 1},
    {"low alone",
     u"\xDE00"
     u"b",
     "ef bf bd 62", 1},
    {"high before a non-low",
     u"\xD83D"
     u"c",
     "ef bf bd 63", 1},
    {"two highs then a pair", u"\xD83D\xD83D\xDE00", "ef bf bd f0 9f 98 80", 1},
    {"reversed pair", u"\xDE00\xD83D", "ef bf bd ef bf bd", 2},
};

TEST(Utf16ToUtf8, EncodesLoneSurrogatesAsReplacement) {
    for (const Utf16Case& c : kLoneSurrogateCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + unitsOf(c.utf16));
        const Converted<std::string> encoded = utf16ToUtf8(c.utf16);
        // The expected hex is parsed and dumped again, so its spacing need not match that of
        // hexOf.
        EXPECT_EQ(hexOf(encoded.text), hexOf(bytesOfHex(c.utf8Hex)));
        EXPECT_EQ(encoded.replaced, c.replaced);
    }
}

// Every code point, through UTF-8 and back, comes out as itself; surrogates are not code points
// of text and are covered above.
TEST(Utf8ToUtf16, RoundTripsEveryScalarValue) {
    std::u16string all;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        // Above the BMP the pair is computed here, independently of the converter under test. For
        // U+1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits 0x200
        // give 0xDE00.
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    const Converted<std::string> utf8 = utf16ToUtf8(all);
    ASSERT_TRUE(utf8.exact());
    const Converted<std::u16string> back = utf8ToUtf16(utf8.text);
    EXPECT_TRUE(back.exact());
    // Compared as a bool, so a failure reports no code point; the text has 63,488 + 2 x 1,048,576
    // = 2,160,640 units.
    EXPECT_TRUE(back.text == all);
}

} // namespace
} // namespace platform
