// Code pages through iconv: exact round trips, replacements both ways, and use from threads.
#include "platform/codepage/CodePage.h"

#include "platform/codepage/AnsiCodePage.h"
#include "tests/platform/codepage/TextDump.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

using test::bytesOfHex;
using test::hexOf;
using test::unitsOf;

struct ExactCase {
    const char* name;
    unsigned codePage;
    std::u16string text;
    const char* bytesHex;
};

// Text that the code page holds, in both directions. The bytes are Python's codecs
// ("text".encode(codec).hex()) except where noted.
const ExactCase kExactCases[] = {
    {"936 section drawing", 936, u"剖面图", "c6ca c3e6 cdbc"},
    {"936 ascii and chinese", 936, u"KZP3.0,剖面图,", "4b5a50332e302c c6cac3e6cdbc 2c"},
    {"936 pinyin letter", 936, u"é", "a8a6"},
    // Python's gbk refuses 0x80; Microsoft's table of 936 (unicode.org CP936.TXT) has the euro.
    {"936 euro at 0x80", 936, u"€", "80"},
    {"1252 umlauts and euro", 1252, u"ÄÜÖ€", "c4 dc d6 80"},
    {"1250 double acute", 1250, u"Ő", "d5"},
    {"1251 cyrillic", 1251, u"Привет", "cf f0 e8 e2 e5 f2"},
    {"874 thai", 874, u"ไทย", "e4 b7 c2"},
    {"932 kanji and half-width kana", 932, u"日本語ｱ", "93fa 967b 8cea b1"},
    {"949 hangul", 949, u"한국어", "c7d1 b1b9 beee"},
    {"950 traditional", 950, u"中文", "a4a4 a4e5"},
    {"437 dos latin", 437, u"é", "82"},
    {"54936 four-byte bmp", 54936, u"Ä", "81308732"},
    {"54936 outside the bmp", 54936, u"\U0001F600", "9439fc36"},
};

TEST(CodePage, ConvertsRepresentableTextExactlyBothWays) {
    for (const ExactCase& c : kExactCases) {
        const std::string bytes = bytesOfHex(c.bytesHex);
        SCOPED_TRACE(std::string(c.name) + ": " + unitsOf(c.text) + " <-> " + hexOf(bytes));
        const CodePage codePage(c.codePage);
        ASSERT_TRUE(codePage.isAvailable());
        const Converted<std::string> encoded = codePage.encode(c.text);
        EXPECT_EQ(hexOf(encoded.text), hexOf(bytes));
        EXPECT_TRUE(encoded.exact());
        const Converted<std::u16string> decoded = codePage.decode(bytes);
        EXPECT_EQ(unitsOf(decoded.text), unitsOf(c.text));
        EXPECT_TRUE(decoded.exact());
    }
}

struct EncodeCase {
    const char* name;
    unsigned codePage;
    std::u16string text;
    const char* expected;
    std::size_t replaced;
};

const EncodeCase kLossyEncodeCases[] = {
    {"936 letter outside gbk", 936, u"Ä", "?", 1},
    {"936 emoji is one question mark", 936, u"a\U0001F600b", "a?b", 1},
    {"936 lone high surrogate", 936,
     u"\xD83D"
     u"x",
     "?x", 1},
    {"936 lone low surrogate at the end", 936, u"x\xDE00", "x?", 1},
    {"936 high surrogate cut off at the end", 936, u"x\xD83D", "x?", 1},
    {"1252 chinese", 1252, u"剖面", "??", 2},
    {"1252 keeps what it can", 1252, u"Ä剖Ö", "\xC4?\xD6", 1},
    {"20127 ascii only", 20127, u"café", "caf?", 1},
    {"not available", 12345, u"a剖\U0001F600", "a??", 2},
};

TEST(CodePage, EncodesWhatItCannotHoldAsQuestionMark) {
    for (const EncodeCase& c : kLossyEncodeCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + unitsOf(c.text));
        const Converted<std::string> encoded = CodePage(c.codePage).encode(c.text);
        EXPECT_EQ(hexOf(encoded.text), hexOf(c.expected));
        EXPECT_EQ(encoded.replaced, c.replaced);
    }
}

struct DecodeCase {
    const char* name;
    unsigned codePage;
    const char* bytesHex;
    std::u16string expected;
    std::size_t replaced;
};

// A lead byte with a non-ASCII byte that make no character are one error, a lead byte before an
// ASCII byte is an error alone: the WHATWG Encoding Standard's rule for the double-byte codes.
const DecodeCase kInvalidDecodeCases[] = {
    {"936 lone lead byte at the end", 936, "61 62 81", u"ab\uFFFD", 1},
    {"936 byte ff", 936, "ff 41", u"\uFFFDA", 1},
    {"936 lead byte before ascii", 936, "81 2c 41", u"\uFFFD,A", 1},
    {"936 unassigned pair", 936, "a2 e3 41", u"\uFFFDA", 1},
    {"936 good after bad", 936, "ff c6 ca", u"\uFFFD剖", 1},
    {"1252 undefined byte", 1252, "41 81 42", u"A\uFFFDB", 1},
    {"932 byte 80", 932, "80", u"\uFFFD", 1},
    // 1258 holds a base letter back for a possible accent; it must come out before the error.
    {"1258 letter then undefined byte", 1258, "61 81 62", u"a\uFFFDb", 1},
    // 864 does not keep ASCII as it is, so pure-ASCII input must still go through its table.
    {"864 percent is arabic", 864, "25", u"\u066A", 0},
    {"not available", 12345, "61 c6 ca", u"a\uFFFD\uFFFD", 2},
};

TEST(CodePage, DecodesInvalidBytesAsReplacementCharacter) {
    for (const DecodeCase& c : kInvalidDecodeCases) {
        const std::string bytes = bytesOfHex(c.bytesHex);
        SCOPED_TRACE(std::string(c.name) + ": " + hexOf(bytes));
        const Converted<std::u16string> decoded = CodePage(c.codePage).decode(bytes);
        EXPECT_EQ(unitsOf(decoded.text), unitsOf(c.expected));
        EXPECT_EQ(decoded.replaced, c.replaced);
    }
}

TEST(CodePage, KnowsWhichNumbersItHas) {
    for (const unsigned number :
         {936u, 932u, 949u, 950u, 874u, 1250u, 1258u, 437u, 850u, 866u, 20127u, 28591u}) {
        EXPECT_TRUE(CodePage(number).isAvailable()) << number;
    }
    for (const unsigned number : {0u, 65001u, 1200u, 12345u}) {
        EXPECT_FALSE(CodePage(number).isAvailable()) << number;
    }
}

// Long text grows the output buffer more than once: 54936 writes four bytes for every two of
// UTF-16 input, and replacements land in the middle of the growth.
TEST(CodePage, ConvertsTextLongerThanItsFirstBuffer) {
    std::u16string text;
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        text += u"Ä\U0001F600";
        bytes += bytesOfHex("81308732 9439fc36");
    }
    const CodePage gb18030(54936);
    EXPECT_EQ(gb18030.encode(text).text, bytes);
    EXPECT_TRUE(gb18030.decode(bytes).text == text);

    std::string damaged;
    std::u16string repaired;
    for (int i = 0; i < 5000; ++i) {
        damaged += bytesOfHex("c6ca ff");
        repaired += u"剖\uFFFD";
    }
    const Converted<std::u16string> decoded = CodePage(936).decode(damaged);
    EXPECT_TRUE(decoded.text == repaired);
    EXPECT_EQ(decoded.replaced, 5000u);
}

// Each thread has its own iconv descriptors; shared ones would mix the shift state of
// conversions that run at the same time.
TEST(CodePage, ConvertsOnSeveralThreadsAtOnce) {
    const CodePage gbk(936);
    const std::u16string text = u"剖面图Ä加点层\U0001F600";
    const std::string bytes = bytesOfHex("c6cac3e6cdbc 3f bcd3b5e3b2e3 3f");
    const std::u16string redecoded = u"剖面图?加点层?\uFFFD";
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int& failed : failures) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const Converted<std::string> encoded = gbk.encode(text);
                const Converted<std::u16string> decoded = gbk.decode(encoded.text + "\x81");
                failed += encoded.text != bytes || encoded.replaced != 2 || decoded.replaced != 1 ||
                          decoded.text != redecoded;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

struct AnsiCase {
    const char* name;
    std::u16string text;
    const char* gbkHex; // Python: "text".encode("gbk").hex()
};

const AnsiCase kDataFileTexts[] = {
    {"title", u"剖面图", "c6cac3e6cdbc"},
    {"added point layer", u"加点层", "bcd3b5e3b2e3"},
    {"start point", u"起点", "c6f0b5e3"},
    {"wrong file message", u"非本软件数据格式文件", "b7c7b1bec8edbcfecafdbeddb8f1cabdcec4bcfe"},
};

TEST(AnsiCodePage, RoundTripsTheDataFileTexts) {
    for (const AnsiCase& c : kDataFileTexts) {
        const std::string gbk = bytesOfHex(c.gbkHex);
        SCOPED_TRACE(std::string(c.name) + ": " + hexOf(gbk));
        const Converted<std::string> ansi = utf16ToAnsi(c.text);
        EXPECT_EQ(hexOf(ansi.text), hexOf(gbk));
        EXPECT_TRUE(ansi.exact());
        const Converted<std::u16string> text = ansiToUtf16(gbk);
        EXPECT_EQ(unitsOf(text.text), unitsOf(c.text));
        EXPECT_TRUE(text.exact());
    }
}

} // namespace
} // namespace platform
