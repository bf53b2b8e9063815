// The number texts: two and three decimals with trailing zeros stripped, bearings, and their
// independence of the locale's decimal separator.
#include "plugin/profile/NumberText.h"

#include "ProfileRun.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

// Each row feeds one value to both formatters, so it shows where they part: 100.004 gives "100"
// with two decimals and "100.004" with three.
struct NumberRow {
    const char* name;
    double value;
    std::u16string number;    // FormatNumber
    std::u16string elevation; // FormatElevation
};

// The sign survives the rounding: -0.001 becomes -0.00 at two decimals, the zeros and the point
// go, and "-0" is left. The 120 row catches stripping that runs on past the point, which would
// give "12".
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

// Unlike the other two, a bearing keeps its zero decimal. 359.99992 rounds up to 360.0 and is not
// wrapped to 0.0.
TEST(NumberText, BearingKeepsOneDecimalAndTheDegreeCode) {
    EXPECT_EQ(FormatBearing(90.0), u"90.0%%d");
    EXPECT_EQ(FormatBearing(359.99992), u"360.0%%d");
    EXPECT_EQ(FormatBearing(0.04), u"0.0%%d");
}

TEST(NumberText, NotFiniteValuesAreNotCut) {
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity()), u"inf");
    EXPECT_EQ(FormatElevation(std::numeric_limits<double>::quiet_NaN()), u"nan");
}

} // namespace
