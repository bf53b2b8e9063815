// The group scanner and the number parsers: what real writers put on a line, and what breaks it.
#include "host/core/dxf/TagScanner.h"

#include "host/core/dxf/Numbers.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace dxf {
namespace {

// Runs short texts and generated numbers through the group scanner and the number parsers, and
// compares what comes back with tables of expected results. The scanner's table tests go through
// scanAll, which drains a scanner into Group records and hands back its error, so one row can
// state groups, line numbers and failure together. The number tests call the parsers directly, and
// where a real must match exactly they compare bit patterns, because == takes 0.0 and -0.0 as
// equal. No test depends on another.
struct Group {
    int code;
    std::string value;
    std::size_t line;
    bool operator==(const Group&) const = default;
};

// Reads until next() returns false. That happens at a clean end and at a broken group alike, so
// the loop cannot tell them apart and failed() is asked afterwards. Groups read before the break
// are still returned, which lets a test count them.
std::vector<Group> scanAll(std::string_view text, Diagnostic* error = nullptr) {
    TagScanner scanner(text);
    std::vector<Group> groups;
    Tag tag;
    while (scanner.next(tag)) {
        groups.push_back({tag.code, std::string(tag.value), tag.line});
    }
    // After a clean scan the caller's Diagnostic is reset to the default, so a test can compare it
    // with Diagnostic{} instead of needing a separate flag.
    if (error != nullptr) {
        *error = scanner.failed() ? scanner.error() : Diagnostic{};
    }
    return groups;
}

TEST(TagScanner, ReadsTheLineFormsOfRealWriters) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Group> expected;
    };
    const Case cases[] = {
        {"LF, right-aligned codes", "  0\nLINE\n 10\n1.5\n", {{0, "LINE", 1}, {10, "1.5", 3}}},
        {"CR LF", "  0\r\nLINE\r\n  8\r\n0\r\n", {{0, "LINE", 1}, {8, "0", 3}}},
        {"blanks after the code", " 62 \n 7 \n", {{62, " 7 ", 1}}},
        {"no line end at the end", "0\nEOF", {{0, "EOF", 1}}},
        {"empty value", "  1\n\n  0\nEOF\n", {{1, "", 1}, {0, "EOF", 3}}},
        {"byte-order mark", "\xEF\xBB\xBF  0\nSECTION\n", {{0, "SECTION", 1}}},
        {"value keeps inner and leading blanks", "  1\n  two  words\n", {{1, "  two  words", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Diagnostic error;
        EXPECT_EQ(scanAll(c.text, &error), c.expected);
        // Right groups alone are not enough: a scanner that returned them all and then failed at
        // the end of the text would pass the check above.
        EXPECT_EQ(error, Diagnostic{});
    }
}

TEST(TagScanner, StopsAtTheFirstBrokenGroupAndNamesItsLine) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t groupsBefore;
        std::size_t line;
        const char* message;
    };
    const Case cases[] = {
        {"code is a word", "  0\nLINE\nten\n1.0\n", 1, 3, "not a number"},
        {"code is empty", "  0\nLINE\n\n1.0\n", 1, 3, "not a number"},
        {"code with trailing garbage", "  0\nLINE\n10x\n1.0\n", 1, 3, "not a number"},
        {"code out of range", "  0\nLINE\n5000\n1.0\n", 1, 3, "out of range"},
        // With the rest of the text long enough for the scanner's common path.
        {"code of many digits", "  0\nLINE\n99999999999\n1.0\n" + std::string(40, '\n'), 1, 3,
         "out of range"},
        {"code without value at the end", "  0\nLINE\n 10\n", 1, 3, "truncated"},
        {"overlong line", "  1\n" + std::string(TagScanner::kMaxLineBytes + 1, 'x') + "\n", 0, 2,
         "longer than"},
        {"overlong last line without end",
         "  1\n" + std::string(3 * TagScanner::kMaxLineBytes, 'x'), 0, 2, "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Diagnostic error;
        EXPECT_EQ(scanAll(c.text, &error).size(), c.groupsBefore);
        EXPECT_EQ(error.line, c.line);
        // Only a part of the message is compared, so its wording may change around the key phrase.
        EXPECT_NE(textOf(error.message).find(c.message), std::string::npos)
            << textOf(error.message);
    }
}

// The cap counts the value's bytes without the line end: kMaxLineBytes characters followed by CR
// LF still pass, though the raw line is two bytes longer.
TEST(TagScanner, LineOfExactlyTheCapIsAccepted) {
    const std::string value(TagScanner::kMaxLineBytes, 'x');
    Diagnostic error;
    const std::vector<Group> groups = scanAll("  1\n" + value + "\r\n", &error);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].value.size(), value.size());
    EXPECT_EQ(error, Diagnostic{});
}

TEST(TagScanner, PushBackGivesTheSameGroupAndOffset) {
    TagScanner scanner("  0\nLINE\n  8\nA\n");
    Tag first;
    ASSERT_TRUE(scanner.next(first));
    Tag second;
    ASSERT_TRUE(scanner.next(second));
    EXPECT_EQ(scanner.offset(), scanner.text().size());
    scanner.pushBack(second);
    EXPECT_EQ(scanner.offset(), 9u);
    EXPECT_EQ(scanner.line(), 3u);
    Tag again;
    ASSERT_TRUE(scanner.next(again));
    EXPECT_EQ(again.code, 8);
    EXPECT_EQ(again.value, "A");
    EXPECT_FALSE(scanner.next(again));
    // The last next() returned false because the text ran out, which must not count as a failure.
    EXPECT_FALSE(scanner.failed());
}

// The two ends of the range differ: 1e-999 is too small for a double and reads as 0.0, while 1e999
// is too large and is refused rather than becoming infinity. Blanks around the number and one
// leading plus are accepted, but a plus does not hide a second sign, so "+-1" is refused.
TEST(Numbers, RealsAreFiniteAndLocaleFree) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1.5", 1.5},
        {" -2.25 ", -2.25},
        {"+3", 3.0},
        {"1e+20", 1e20},
        {".5", 0.5},
        {"95", 95.0},
        {"1e-999", 0.0},
        {"1,5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"1e999", std::nullopt},
        {"", std::nullopt},
        {"1.0abc", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseReal(c.text), c.expected);
    }
}

// The short cut for plain decimals must give the double from_chars gives, to the last bit:
// numbers at the edges of the short cut (19 digits, 2^53, powers of ten up to 22) and a sample of
// the forms writers use, against the standard library's correctly rounded reading.
TEST(Numbers, RealsAreTheDoublesFromCharsReads) {
    // 9007199254740993 is 2^53 + 1, which no double holds; it lies halfway between two neighbours
    // and rounds to the even one, 9007199254740992. 1e22 is the last power of ten a double holds
    // exactly, so 1e23 cannot be reached by one exact factor.
    std::vector<std::string> texts = {
        "0",
        "-0",
        "-0.0",
        "0.1",
        "0.3",
        "4036578.3333333335",
        "756709.319",
        "9007199254740992",
        "9007199254740993",
        "9007199254740993.0",
        "1234567890123456789",
        "12345678901234567890",
        "1e22",
        "1e23",
        "1.5e-22",
        "1.5e-23",
        "123.456e10",
        "5.",
        "000000000000000000001.5",
        "0.000000000000000000001",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
    };
    // The seed is fixed, so a text that fails turns up again on the next run.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 2 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 20);
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            // The point goes in before digit number "point": 5 digits with point 2 give a form
            // like 12.345. With point 0, or point equal to digits, no point is written, so whole
            // numbers are in the sample too.
            text += d == point && d > 0 ? "." : "";
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 8 == 0) {
            text += (random() % 2 == 0 ? "e-" : "e+") + std::to_string(random() % 30);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0.0;
        // from_chars takes neither a leading plus nor blanks, so the texts have neither. It must
        // also use up the whole text, or the expected value would belong to only a part of it.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
        const std::optional<double> read = parseReal(text);
        ASSERT_TRUE(read.has_value()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

// Values are views into a longer text: a real reads its own bytes only, whatever lies around it
// (here digits, which would change the number if they were read), also where it is read eight
// bytes at a time. Forms near the short cut's edges, good and bad, read as the same value alone.
TEST(Numbers, RealsReadOnlyTheirOwnBytes) {
    const char* const texts[] = {
        "756709.3",          "-756709.3",         "4042495.762",
        "-4042495.762",      "12345678.12345678", "-12345678.1234567",
        "123456789.5",       "1.123456789",       "12345678",
        ".1234567",          "-.1234567",         "1234567.",
        "00000000.00000001", "9999999.99999999",  "99999999.99999999",
        "12345.678.9",       "1234567a.5",        "-1234567.-5",
        "1234567 .5",        "1234567.5e+3",      "12.3456789012345678",
        "--123456.7",        "+1234567.5",        "1234567.5\r",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string alone = text;
        // The view starts after the eight leading nines and ends before the trailing ones. For
        // "12345678", reading one byte too many would give 123456789.
        const std::string around = "99999999" + alone + "99999999";
        const std::string_view view(around.data() + 8, alone.size());
        const std::optional<double> expected = parseReal(std::string(alone));
        const std::optional<double> read = parseReal(view);
        // The table does not say which forms are valid; it only asks that a text be accepted or
        // refused alike, alone and between digits.
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (read) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*expected));
            double fast = 0.0;
            EXPECT_TRUE(readReal(view, fast));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(*expected));
        }
    }
}

// A real form passes when its value is whole, so "1.0" gives 1 and "1.5" nothing. 1e300 is whole
// too but does not fit into 64 bits.
TEST(Numbers, IntegersAcceptIntegralRealsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"  70", 70},
        {"-3", -3},
        {"+1", 1},
        {"1.0", 1},
        {"2147483647", 2147483647},
        {"1.5", std::nullopt},
        {"seven", std::nullopt},
        {"", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseInteger(c.text), c.expected);
    }
}

// Sixteen f's fill all 64 bits; the 17-digit text is 2^64, one more than fits. Empty text gives no
// handle rather than handle 0.
TEST(Numbers, HandlesAreHexOfAtMostSixteenDigits) {
    EXPECT_EQ(parseHandle(" 1F "), AcDbHandle(0x1F));
    EXPECT_EQ(parseHandle("ffffffffffffffff"), AcDbHandle(~0ull));
    EXPECT_EQ(parseHandle("10000000000000000"), std::nullopt);
    EXPECT_EQ(parseHandle("-1"), std::nullopt);
    EXPECT_EQ(parseHandle("G1"), std::nullopt);
    EXPECT_EQ(parseHandle(""), std::nullopt);
}

// The kind cannot be told from the hundreds alone: 310 is text but 330 a handle, and 1000 is text
// but 1010 a real.
TEST(Numbers, ValueKindsFollowTheCodeRanges) {
    EXPECT_EQ(valueKindOf(5), ValueKind::handle);
    EXPECT_EQ(valueKindOf(330), ValueKind::handle);
    EXPECT_EQ(valueKindOf(10), ValueKind::real);
    EXPECT_EQ(valueKindOf(38), ValueKind::real);
    EXPECT_EQ(valueKindOf(1010), ValueKind::real);
    EXPECT_EQ(valueKindOf(70), ValueKind::integer);
    EXPECT_EQ(valueKindOf(90), ValueKind::integer);
    EXPECT_EQ(valueKindOf(420), ValueKind::integer);
    EXPECT_EQ(valueKindOf(8), ValueKind::text);
    EXPECT_EQ(valueKindOf(1000), ValueKind::text);
    EXPECT_EQ(valueKindOf(310), ValueKind::text);
}

} // namespace
} // namespace dxf
