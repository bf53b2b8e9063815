// acutPrintf's formatting: the conversions the plug-in uses, with flags, widths and precisions,
// and what a value of the wrong kind prints.
#include "host/core/ed/Format.h"

#include "EdFixture.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/Scratch.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Checks printf-style formatting at three levels: ed::format through a table of cases, acutPrintf
// through the fixture's captured command line, and a stream command line through the bytes it puts
// in a file. A table row holds a function instead of a finished text, so the formatting runs
// inside that row's own test and not while the table is being initialised.
struct FormatCase {
    const char* name;
    std::function<std::u16string()> format;
    std::u16string expected;
};

// GoogleTest prints the parameter through this operator, so a failure shows the row's name and not
// raw bytes.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << c.name;
}

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, FormatsAsPrintfDoes) {
    const std::u16string text = GetParam().format();
    EXPECT_EQ(text, GetParam().expected) << edtest::narrow(text);
}

// A string object, where the other %s values in the table are literals, so both kinds of argument
// are formatted.
const std::u16string kName = u"等高线";

// Exact halves round to even: 2.375 gives 2.38 and 2.5 gives 2. A value of the wrong kind is still
// used up: in "%d %s %f!" the 2.5 goes with %d, so %f meets the text and not the 2.5. An unknown
// conversion uses up nothing, so in "%q|%d" the 5 is left for %d.
const FormatCase kCases[] = {
    {"PlainTextAndPercent", [] { return ed::format(u"\n命令:用户取消\n %%"); },
     u"\n命令:用户取消\n %"},
    {"Integers", [] { return ed::format(u"%d|%i|%5d|%-5d|%05d|%+d", 42, -7, 42, 42, 42, 3); },
     u"42|-7|   42|42   |00042|+3"},
    {"UnsignedAndHex", [] { return ed::format(u"%u %x %X %#x %o", 7u, 255, 255, 255, 8); },
     u"7 ff FF 0xff 10"},
    {"NegativeHexTakesTheValuesWidth",
     [] { return ed::format(u"%x %x", -1, static_cast<short>(-1)); }, u"ffffffff ffff"},
    {"LongLong", [] { return ed::format(u"%lld %I64d %ld", LLONG_MAX, -5LL, 9L); },
     u"9223372036854775807 -5 9"},
    {"Fixed",
     [] { return ed::format(u"%f %.2f %.0f %8.3f %-8.1f|", 1.5, 2.375, 2.5, 3.14159, 1.0); },
     u"1.500000 2.38 2    3.142 1.0     |"},
    {"General", [] { return ed::format(u"%g %g %G %e", 100000.0, 1e-5, 1e20, 12.5); },
     u"100000 1e-05 1E+20 1.250000e+01"},
    {"BearingWithDegreeCode", [] { return ed::format(u"%.1f%%%%d", 123.45); }, u"123.5%%d"},
    {"StringsAndCharacters",
     [] { return ed::format(u"[%s][%5s][%-5s][%.1s][%c]", kName, u"ab", u"ab", u"xyz", u'层'); },
     u"[等高线][   ab][ab   ][x][层]"},
    {"StarWidthAndPrecision", [] { return ed::format(u"[%*d][%-*d][%.*f]", 4, 7, 3, 7, 2, 1.0); },
     u"[   7][7  ][1.00]"},
    {"NullString", [] { return ed::format(u"%s", static_cast<const char16_t*>(nullptr)); },
     u"(null)"},
    {"WrongKindPrintsTheConversion", [] { return ed::format(u"%d %s %f!", 2.5, 3, u"x"); },
     u"%d %s %f!"},
    {"MissingValue", [] { return ed::format(u"%d and %d", 1); }, u"1 and %d"},
    {"ExtraValuesAreIgnored", [] { return ed::format(u"%d", 1, 2, 3); }, u"1"},
    {"IncompleteConversionAtTheEnd", [] { return ed::format(u"100%"); }, u"100%"},
    {"UnknownConversion", [] { return ed::format(u"%q|%d", 5); }, u"%q|5"},
};

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FormatTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PrintTest : public edtest::EdTest {};

TEST_F(PrintTest, AcutPrintfWritesTheFormattedTextToTheCommandLine) {
    EXPECT_EQ(acutPrintf(u"\n命令:没选任何线段!!\n"), RTNORM);
    EXPECT_EQ(acutPrintf(u"%s=%.3f\n", std::u16string(u"h"), 12.5), RTNORM);
    // The two calls join with nothing added between them; line breaks come only from the format
    // strings.
    EXPECT_EQ(commandLine.text(), u"\n命令:没选任何线段!!\nh=12.500\n");
}

// The command line's numbers are the CAD program's: a decimal point under every locale.
TEST_F(PrintTest, NumbersKeepTheDecimalPointUnderACommaLocale) {
    const testsupport::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.ok());
    char probe[16];
    // Shows that the C library really writes a comma now; without this the test could pass with no
    // comma locale in force.
    std::snprintf(probe, sizeof probe, "%.1f", 100.0);
    ASSERT_STREQ(probe, "100,0") << "the locale is in force for the C library";
    EXPECT_EQ(acutPrintf(u"%.1f %g %e|%5.2f\n", 100.0, 0.5, 1.5, 2.0), RTNORM);
    // %e without a precision gives six decimals, and %5.2f pads 2.00 with one blank to five
    // characters.
    EXPECT_EQ(commandLine.text(), u"100.0 0.5 1.500000e+00| 2.00\n");
}

TEST(StreamCommandLineTest, WritesUtf8AsItGoes) {
    const std::filesystem::path path = testsupport::scratchFolder() / "command-line.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ed::StreamCommandLine line(file);
    line.write(u"\n命令:");
    line.write(u"ok\n");
    // Read while the file is still open for writing, so the bytes are there only if each write was
    // flushed. The two Chinese characters take three bytes each.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "\n\xe5\x91\xbd\xe4\xbb\xa4:ok\n") << "flushed after each write";
    std::fclose(file);
}

} // namespace
