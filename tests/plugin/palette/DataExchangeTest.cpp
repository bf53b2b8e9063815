// The number boxes' text: what reads as a number and how a number is written, in any locale.
#include "plugin/palette/DataExchange.h"

#include "tests/support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palettetest {
namespace {

// An empty value means that the text is refused, which differs from reading 0.
struct ParseCase {
    const char16_t* text;
    std::optional<double> value;
};

// The whole text must be one number, apart from blanks and tabs around it: "12a" is refused, not
// read as 12. Infinity, NaN and the overflowing "1e999" are refused as well.
const ParseCase kParseCases[] = {
    {u"12.5", 12.5}, {u" 7\t", 7},   {u"+3", 3},     {u"-200", -200},
    {u"1e3", 1000},  {u".5", 0.5},   {u"0", 0},      {u"1000001", 1000001},
    {u"", {}},       {u"  ", {}},    {u"abc", {}},   {u"12a", {}},
    {u"1,5", {}},    {u"1 000", {}}, {u"+-3", {}},   {u"++3", {}},
    {u"inf", {}},    {u"nan", {}},   {u"1e999", {}}, {u"１２", {}},
};

TEST(DialogNumber, ReadsTheWholeTextAsAFiniteNumberWhateverTheLocale) {
    testsupport::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.ok());
    for (const ParseCase& row : kParseCases) {
        const std::optional<double> read = ParseDialogNumber(row.text);
        // Comparing the optionals checks both whether a number was read and which one.
        EXPECT_EQ(read, row.value) << std::u16string_view(row.text).size() << " characters";
    }
}

TEST(DialogNumber, WritesFifteenSignificantDigitsWithAPoint) {
    testsupport::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.ok());
    EXPECT_EQ(FormatDialogNumber(1000), u"1000");
    EXPECT_EQ(FormatDialogNumber(0.5), u"0.5");
    EXPECT_EQ(FormatDialogNumber(97.3), u"97.3");
    // The sum is stored as slightly more than 0.3; fifteen digits round that away, where seventeen
    // would show 0.30000000000000004.
    EXPECT_EQ(FormatDialogNumber(0.1 + 0.2), u"0.3");
    EXPECT_EQ(FormatDialogNumber(-5), u"-5");
    EXPECT_EQ(FormatDialogNumber(1e20), u"1e+20");
    // Eighteen digits do not fit into fifteen, so the number is rounded and written with an
    // exponent.
    EXPECT_EQ(FormatDialogNumber(123456789012345678.0), u"1.23456789012346e+17");
    EXPECT_EQ(ParseDialogNumber(FormatDialogNumber(12.4)), 12.4);
}

} // namespace
} // namespace palettetest
