// The number texts: two and three decimals with trailing zeros stripped, bearings, typed texts
// read back as numbers, and their independence of the locale's decimal separator.
#include "plugin/numbers/NumberText.h"

#include "tests/support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each value is written by both functions, so a row shows where two and three decimals part.
struct NumberRow {
    const char* name;
    double value;
    std::u16string number;    // FormatNumber
    std::u16string elevation; // FormatElevation
};

// Rounding comes before stripping: 100.004 becomes "100.00" and then "100", while three decimals
// keep "100.004". Stripping ends at the point, so the zero of "120" stays. A negative value that
// rounds to zero keeps its sign, as -0.001 does with "-0".
const NumberRow kNumberRows[] = {
    {"thousand", 1000.0, u"1000", u"1000"},
    {"one decimal", 12.5, u"12.5", u"12.5"},
    {"two decimals", 0.05, u"0.05", u"0.05"},
    {"zero", 0.0, u"0", u"0"},
    {"rounds away the third decimal", 100.004, u"100", u"100.004"},
    {"negative rounds to minus zero", -0.001, u"-0", u"-0.001"},
    {"fourth decimal", 0.0004, u"0", u"0"},
    {"negative fourth decimal", -0.0004, u"-0", u"-0"},
    {"trailing zero of the integer part stays", 120.0, u"120", u"120"},
    {"rounds up into the integer part", 99.999, u"100", u"99.999"},
    {"negative", -20.0, u"-20", u"-20"},
    {"three decimals", 123.456, u"123.46", u"123.456"},
};

TEST(NumberText, StripsTrailingZerosAndThePoint) {
    for (const NumberRow& row : kNumberRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatNumber(row.value), row.number) << row.value;
        EXPECT_EQ(FormatElevation(row.value), row.elevation) << row.value;
    }
}

TEST(NumberText, BearingKeepsOneDecimalAndTheDegreeCode) {
    EXPECT_EQ(FormatBearing(90.0), u"90.0%%d");
    EXPECT_EQ(FormatBearing(359.99992), u"360.0%%d");
    EXPECT_EQ(FormatBearing(0.04), u"0.0%%d");
}

// These texts have no decimals to strip and must come through whole.
TEST(NumberText, NotFiniteValuesAreNotCut) {
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity()), u"inf");
    EXPECT_EQ(FormatElevation(std::numeric_limits<double>::quiet_NaN()), u"nan");
}

struct LeadingRow {
    const char* name;
    std::u16string text;
    double value;
};

// Reading stops at the first character that cannot continue the number, so "1-2" gives 1 and
// "1.2.3" gives 1.2. Text without a number at its start gives 0, which callers cannot tell from a
// typed zero. Too large a number becomes infinity with its sign.
const LeadingRow kLeadingRows[] = {
    {"decimals", u"12.50", 12.5},
    {"integer", u"7", 7.0},
    {"a minus sign ends the number", u"1-2", 1.0},
    {"a letter ends the number", u"12a", 12.0},
    {"empty", u"", 0.0},
    {"sign alone", u"-", 0.0},
    {"point alone", u".", 0.0},
    {"leading point", u".5", 0.5},
    {"trailing point", u"12.", 12.0},
    {"negative", u"-0.25", -0.25},
    {"plus sign", u"+3", 3.0},
    {"plus then minus", u"+-3", 0.0},
    {"leading blanks and tab", u" \t 4.5", 4.5},
    {"exponent", u"1e3", 1000.0},
    {"two points", u"1.2.3", 1.2},
    {"no number first", u"a1", 0.0},
    {"full-width digits are not digits", u"\uFF11", 0.0},
    {"overflow", u"1e400", std::numeric_limits<double>::infinity()},
    {"negative overflow", u"-1e400", -std::numeric_limits<double>::infinity()},
    {"underflow", u"1e-400", 0.0},
};

TEST(NumberText, LeadingNumberReadsTheLongestDecimalNumberFirst) {
    for (const LeadingRow& row : kLeadingRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LeadingNumber(row.text), row.value);
    }
    // Kept out of the table because NaN is not equal to itself.
    EXPECT_TRUE(std::isnan(LeadingNumber(u"nan")));
}

TEST(NumberText, DecimalPointWhateverTheLocale) {
    const testsupport::CommaDecimalLocale german;
    // Without the comma locale the checks below would pass and prove nothing.
    ASSERT_TRUE(german.ok());
    EXPECT_EQ(FormatElevation(12.5), u"12.5");
    EXPECT_EQ(FormatNumber(0.05), u"0.05");
    EXPECT_EQ(LeadingNumber(u"12.5"), 12.5);
    // The comma ends the number even where the locale uses it as the decimal separator.
    EXPECT_EQ(LeadingNumber(u"12,5"), 12.0);
    EXPECT_EQ(LeadingNumber(u"1.5e400"), std::numeric_limits<double>::infinity());
}

} // namespace
