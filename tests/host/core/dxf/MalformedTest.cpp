// Broken files: each gives one error naming its line, loads nothing, allocates little, and
// reads the same under a locale whose decimal separator is a comma.
#include "host/core/dxf/DxfReader.h"
#include "tests/host/core/dxf/AllocationCounter.h"
#include "tests/host/core/dxf/TestFiles.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer, which brings the leak checker, with a macro of its own.
#define KZP_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang is asked through __has_feature. The question sits in an inner #if because a preprocessor
// without __has_feature could not parse the call, even behind a defined() in the same condition.
#define KZP_LEAK_CHECKER 1
#endif
#endif
#ifdef KZP_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace dxf {
namespace {

// An R12 drawing around body: ENTITIES only, lines counted from 1 at "  0".
std::string entities(const std::string& body) {
    return "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n";
}

std::string blocks(const std::string& body) {
    return "  0\nSECTION\n  2\nBLOCKS\n" + body + "  0\nENDSEC\n" + entities("");
}

std::string block(const std::string& name, const std::string& inserts) {
    std::string out = "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n";
    out += "  0\nINSERT\n  8\n0\n  2\n" + inserts + "\n 10\n0\n 20\n0\n 30\n0\n";
    return out + "  0\nENDBLK\n  8\n0\n";
}

struct Malformed {
    const char* name;
    std::string text;
    // Counted from 1; 0 stands for the file as a whole, as for the empty one.
    std::size_t line;
    // A part of the expected message, not its full wording.
    const char* message;
};

std::vector<Malformed> malformedCases() {
    const std::string line = "  0\nLINE\n  8\n0\n";
    // Texts with zero bytes are built with an explicit length, as a plain literal would end at the
    // first zero. A truncated file is reported where the next line was needed: ten lines that end
    // between groups give 11, and so do eleven that end after a group code.
    return {
        {"empty file", "", 0, "empty"},
        {"PNG bytes", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), 1, "not a DXF file"},
        {"plain text", "just some words\nand more\n", 1, "not a DXF file"},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1A\0", 22), 1, "binary DXF"},
        {"truncated inside a group", "  0\nSECTION\n  2\nENTITIES\n" + line + " 10\n1.5\n 20\n", 11,
         "truncated"},
        {"truncated between groups of an entity",
         "  0\nSECTION\n  2\nENTITIES\n" + line + " 10\n1.5\n", 11, "truncated"},
        {"truncated in the header", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n", 9,
         "truncated"},
        {"group code is a word", entities(line + "ten\n1.5\n"), 9, "group code"},
        {"group code out of range", entities(line + "99999\n1.5\n"), 9, "out of range"},
        {"coordinate is a word", entities(line + " 10\nabc\n"), 10, "not a number"},
        {"coordinate with a decimal comma", entities(line + " 10\n1,5\n"), 10, "not a number"},
        {"nan coordinate", entities(line + " 10\nnan\n"), 10, "not a number"},
        {"inf coordinate", entities(line + " 20\ninf\n"), 10, "not a number"},
        {"negative infinity", entities(line + " 30\n-infinity\n"), 10, "not a number"},
        {"overflowing coordinate", entities(line + " 11\n1e999\n"), 10, "not a number"},
        {"integer group is a word", entities(line + " 62\nred\n"), 10, "not an integer"},
        {"bad number in an entity kept as read", entities("  0\n3DFACE\n  8\n0\n 10\nx\n"), 10,
         "not a number"},
        {"bad number in a header variable",
         "  0\nSECTION\n  2\nHEADER\n  9\n$EXTMIN\n 10\n1e999\n  0\nENDSEC\n" + entities(""), 8,
         "not a number"},
        {"vertex count of 2^31-1 in a small file",
         entities("  0\nLWPOLYLINE\n  8\n0\n 90\n2147483647\n 10\n0\n 20\n0\n"), 10,
         "more items than"},
        {"knot count beyond the file", entities("  0\nSPLINE\n  8\n0\n 72\n4000000000\n 40\n0\n"),
         10, "more items than"},
        {"a line of many megabytes",
         entities("  0\nTEXT\n  8\n0\n  1\n" + std::string(8 << 20, 'x') + "\n"), 10,
         "longer than"},
        {"block that inserts itself", blocks(block("A", "A")), 19, "inserts itself"},
        {"blocks that insert each other", blocks(block("A", "B") + block("B", "A")), 49,
         "inserts itself"},
    };
}

void expectRefused(const Malformed& c) {
    SCOPED_TRACE(c.name);
    // The peak restarts and the bytes already held are subtracted, so the case's own text, 8 MiB
    // for the longest line, does not count against the reader.
    test::resetPeak();
    const std::size_t before = test::heldBytes();
    const ReadResult result = readDxf(c.text, ReadOptions{1});
    const std::size_t peak = test::peakBytes() - before;
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.database, nullptr);
    // A failed assert leaves only this function, so the caller's loop goes on to the next case.
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->line, c.line) << textOf(result.error->message);
    EXPECT_NE(textOf(result.error->message).find(c.message), std::string::npos)
        << textOf(result.error->message);
    // Nothing in proportion to what the file declares or to its longest line.
    EXPECT_LT(peak, std::size_t{1} << 20) << "bytes allocated at most while reading: " << peak;
}

TEST(MalformedFiles, AreRefusedWithTheirLineAndLittleMemory) {
    for (const Malformed& c : malformedCases()) {
        expectRefused(c);
    }
}

// The C library keeps what it reads for a locale from LOCPATH for the process's life; the leak
// checker of a sanitizer build is told not to count it.
struct UntrackedLocaleData {
    UntrackedLocaleData() {
#ifdef KZP_LEAK_CHECKER
        // Allocations of this thread are ignored until the matching enable, so the object's scope
        // has to cover just the calls that load a locale.
        __lsan_disable();
#endif
    }
    ~UntrackedLocaleData() {
#ifdef KZP_LEAK_CHECKER
        __lsan_enable();
#endif
    }
    // A copy would run the destructor twice for one constructor and unbalance the disable and
    // enable calls.
    UntrackedLocaleData(const UntrackedLocaleData&) = delete;
    UntrackedLocaleData& operator=(const UntrackedLocaleData&) = delete;
};

// A locale of the machine's with a comma for the decimal point, made from the locale sources
// into the scratch folder (the C library finds it through LOCPATH).
bool useCommaLocale(std::string& problem) {
    const std::filesystem::path folder = test::scratchFolder("locale");
    const test::CommandResult made =
        test::run("localedef -i de_DE -f UTF-8 " + test::quote(folder / "de_DE.UTF-8"));
    if (made.status != 0) {
        problem = "localedef failed (the locales package provides the sources): " + made.output;
        return false;
    }
    // Both variables have to be set before setlocale: the empty name there takes the locale from
    // LC_ALL, and the C library looks for its files under LOCPATH.
    setenv("LOCPATH", folder.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const UntrackedLocaleData untracked;
    if (std::setlocale(LC_ALL, "") == nullptr) {
        problem = "setlocale refused de_DE.UTF-8";
        return false;
    }
    // C++ streams take their locale from here and C functions such as strtod from setlocale, so
    // both are switched.
    std::locale::global(std::locale(""));
    // Confirms that the comma is really in force; without it the test would pass without testing
    // anything. The std::string makes this a comparison of text, not of pointers.
    return std::localeconv()->decimal_point == std::string(",");
}

void restoreLocale() {
    const UntrackedLocaleData untracked;
    // The variable changes too, so that a later setlocale with an empty name does not bring the
    // comma back.
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    std::locale::global(std::locale::classic());
}

TEST(MalformedFiles, ReadTheSameUnderACommaLocale) {
    std::string problem;
    const bool comma = useCommaLocale(problem);
    ASSERT_TRUE(comma) << problem;
    // The case that matters most is "1,5": a parser that follows the locale would take it for a
    // number here and no longer refuse it.
    for (const Malformed& c : malformedCases()) {
        expectRefused(c);
    }
    // And numbers still read with their point.
    const ReadResult good =
        readDxf(entities("  0\nLINE\n  8\n0\n 10\n1.5\n 20\n-2.25\n 30\n0\n 11\n1e3\n"));
    EXPECT_TRUE(good.ok());
    restoreLocale();
}

} // namespace
} // namespace dxf
