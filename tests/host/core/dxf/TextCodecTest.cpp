// String decoding by version and declared code page, the CAD program's escapes, and encoding back.
#include "host/core/dxf/TextCodec.h"

#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>

namespace dxf {
namespace {

// Checks how a codec is chosen for a drawing, how it turns bytes into UTF-16 text, and how it
// writes text back. The tests are tables run through chooseCodec, decode and encode. Decoding and
// encoding are tied together by the last test, which decodes each encoded text again and expects
// the text it began with, so a change to the escapes on one side must be matched on the other.
TEST(ChooseCodec, FollowsTheVersionAndTheDeclaredName) {
    struct Case {
        const char* name;
        DxfVersion version;
        const char* dwgCodePage;
        TextCodec::Kind kind;
        unsigned codePage;
        bool warns;
    };
    // An empty name and an unknown one are treated differently: the empty one quietly gives 1252,
    // the unknown one gives Latin-1 with a warning. From AC1021 on the declared name has no say.
    const Case cases[] = {
        {"R2018 is UTF-8 whatever it declares", DxfVersion::AC1032, "ANSI_936",
         TextCodec::Kind::utf8, 0, false},
        {"R2007 is UTF-8", DxfVersion::AC1021, "ANSI_1256", TextCodec::Kind::utf8, 0, false},
        {"R2000 GBK", DxfVersion::AC1015, "ANSI_936", TextCodec::Kind::codePage, 936, false},
        {"lower-case spelling", DxfVersion::AC1015, "ansi_1252", TextCodec::Kind::codePage, 1252,
         false},
        {"DOS spelling", DxfVersion::AC1012, "dos932", TextCodec::Kind::codePage, 932, false},
        {"DOS 850", DxfVersion::AC1012, "dos850", TextCodec::Kind::codePage, 850, false},
        {"no code page: the default", DxfVersion::AC1009, "", TextCodec::Kind::codePage, 1252,
         false},
        {"unknown name", DxfVersion::AC1009, "KLINGON", TextCodec::Kind::latin1, 0, true},
        {"UNDEFINED", DxfVersion::AC1014, "UNDEFINED", TextCodec::Kind::latin1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CodecChoice choice = chooseCodec(c.version, c.dwgCodePage);
        EXPECT_EQ(choice.codec.kind(), c.kind);
        // The 0 in the other rows only fills the column, so the number is compared for code-page
        // codecs alone.
        if (c.kind == TextCodec::Kind::codePage) {
            EXPECT_EQ(choice.codec.codePageNumber(), c.codePage);
        }
        EXPECT_EQ(choice.warning.has_value(), c.warns);
    }
}

TEST(TextCodec, DecodesBytesAndEscapes) {
    struct Case {
        const char* name;
        TextCodec codec;
        std::string bytes;
        std::u16string expected;
    };
    // An escape takes exactly four hex digits, so in "a\U+03bbb" 03bb becomes λ and the last b
    // stays a letter. In \M+ the first digit picks the code page and the next four are the two
    // bytes of the character: 5 with B0A1 reads as GBK, whatever codec is in use.
    const Case cases[] = {
        {"GBK", TextCodec::codePage(936), "\xB2\xE3\xCD\xBC", u"层图"},
        {"UTF-8", TextCodec::utf8(), "\xE9\x97\xB8\xE9\x98\x80", u"闸阀"},
        {"1252 umlauts", TextCodec::codePage(1252), "\xC4\xDC\xD6", u"ÄÜÖ"},
        {"Latin-1", TextCodec::latin1(), "\x80\xFF", u"\u0080\u00FF"},
        {"\\U+ among code-page bytes", TextCodec::codePage(1252), "\\U+039B\\U+0391\xC4", u"ΛΑÄ"},
        {"\\U+ lower-case hex in UTF-8", TextCodec::utf8(), "a\\U+03bbb", u"aλb"},
        {"\\M+5 is GBK", TextCodec::codePage(1252), "x\\M+5B0A1y", u"x啊y"},
        {"\\M+1 is 932", TextCodec::utf8(), "\\M+193FA", u"日"},
        {"short \\U+ stays text", TextCodec::codePage(1252), "\\U+12", u"\\U+12"},
        {"\\U without plus stays text", TextCodec::codePage(1252), "C:\\Users", u"C:\\Users"},
        {"\\M+ with a bad page digit stays", TextCodec::codePage(1252), "\\M+9B0A1", u"\\M+9B0A1"},
        // 0x5C is a trail byte of GBK's 0x955C; it must not start an escape.
        {"GBK trail byte 0x5C", TextCodec::codePage(936), "\x95\\U+0041", u"昞U+0041"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Converted<std::u16string> text = c.codec.decode(c.bytes);
        EXPECT_EQ(textOf(text.text), textOf(c.expected));
        // An escape too short or malformed is kept as plain text and is not counted as replaced.
        EXPECT_EQ(text.replaced, 0u);
    }
}

// One undecodable byte counts once, also when it is the whole text, as in the second check.
TEST(TextCodec, CountsBytesThatDoNotDecode) {
    EXPECT_EQ(TextCodec::utf8().decode("a\xFF").replaced, 1u);
    EXPECT_EQ(TextCodec::codePage(936).decode("\xFF").replaced, 1u);
}

TEST(TextCodec, EncodesWhatTheTargetCannotHoldAsEscapes) {
    struct Case {
        const char* name;
        TextCodec codec;
        std::u16string text;
        std::string expected;
    };
    // Escapes work on UTF-16 units, so U+1F600 becomes its two surrogates, D83D and DE00, where
    // the code page lacks it. UTF-8 writes the pair as one four-byte character but has no form for
    // a lone surrogate, which is therefore escaped even there. Line ends are escaped because a
    // value is one line in the file: a raw one would cut it short and the rest would be read as
    // the next group's code.
    const Case cases[] = {
        {"GBK holds Chinese", TextCodec::codePage(936), u"层图", "\xB2\xE3\xCD\xBC"},
        {"1252 escapes Chinese", TextCodec::codePage(1252), u"A层", "A\\U+5C42"},
        {"1252 keeps what it holds", TextCodec::codePage(1252), u"Ä层Ö", "\xC4\\U+5C42\xD6"},
        {"UTF-8 holds everything", TextCodec::utf8(), u"闸阀", "\xE9\x97\xB8\xE9\x98\x80"},
        {"outside the BMP in GBK", TextCodec::codePage(936), u"\U0001F600", "\\U+D83D\\U+DE00"},
        {"outside the BMP in UTF-8", TextCodec::utf8(), u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"line ends never reach the file", TextCodec::utf8(), u"a\nb\r", "a\\U+000Ab\\U+000D"},
        {"lone surrogate", TextCodec::utf8(), u"a\xD800", "a\\U+D800"},
        {"Latin-1 beyond 0xFF", TextCodec::latin1(), u"é€", "\xE9\\U+20AC"},
        {"tab stays", TextCodec::codePage(1252), u"a\tb", "a\tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.codec.encode(c.text), c.expected);
        // The way back must also join the two escapes of a surrogate pair into the one character
        // they came from.
        EXPECT_EQ(textOf(c.codec.decode(c.codec.encode(c.text)).text), textOf(c.text));
    }
}

} // namespace
} // namespace dxf
