// XML names, qualified names and character data, against the productions of XML 1.0.
#include "platform/xml/XmlName.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::xml {
namespace {

// Runs the name and character checks over tables of labelled strings with their expected answers.
// A name row has two answers because a string can be an XML name without being a qualified name:
// ":a", "a:" and "a:b:c" pass the first check and fail the second. The label goes into each
// failure message, and the loops use EXPECT, so one bad row does not hide the rest.
struct NameCase {
    const char* label;
    std::u16string text;
    bool name;
    bool qualified;
};

TEST(XmlNameTest, NamesAndQualifiedNames) {
    // U+10000 is stored as the two units D800 and DC00, which must be judged together as one
    // character; each half alone is refused. The lone halves are built from numbers because a
    // literal cannot spell them.
    const NameCase cases[] = {
        {"plain", u"PS", true, true},
        {"Chinese", u"数据", true, true},
        {"underscore start, digits, dot and hyphen inside", u"_a1.b-c", true, true},
        {"prefixed", u"p:item", true, true},
        {"empty", u"", false, false},
        {"leading digit", u"1a", false, false},
        {"leading hyphen", u"-a", false, false},
        {"blank inside", u"a b", false, false},
        {"colon first", u":a", true, false},
        {"colon last", u"a:", true, false},
        {"two colons", u"a:b:c", true, false},
        {"supplementary letter", u"\U00010000x", true, true},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800), false, false},
        {"lone low surrogate", std::u16string(1, char16_t(0xDC00)), false, false},
        {"middle dot not first", u"\u00B7a", false, false},
        {"middle dot inside", u"a\u00B7", true, true},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(isXmlName(c.text), c.name) << c.label;
        EXPECT_EQ(isQualifiedName(c.text), c.qualified) << c.label;
    }
}

TEST(XmlNameTest, CharacterData) {
    // Empty text is valid, whereas an empty name is not. NUL is built with a count of one, since a
    // string made from a literal would end before it and test the empty text again.
    const struct {
        const char* label;
        std::u16string text;
        bool valid;
    } cases[] = {
        {"empty", u"", true},
        {"markup characters are data", u"<&>\"'", true},
        {"tab, line feed, carriage return", u"\t\n\r", true},
        {"Chinese", u"剖面图", true},
        {"supplementary", u"\U0001F600", true},
        {"control character", std::u16string(1, char16_t(0x01)), false},
        {"NUL", std::u16string(1, char16_t(0)), false},
        {"U+FFFE", std::u16string(1, char16_t(0xFFFE)), false},
        {"lone surrogate", std::u16string(1, char16_t(0xD83D)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isXmlText(c.text), c.valid) << c.label;
    }
}

} // namespace
} // namespace platform::xml
