// The companion's questions: numbers as typed, the rule of each question, yes or no, a text.
#include "plugin/tools/Prompts.h"

#include "ToolsFixture.h"

namespace toolstest {
namespace {

// Checks how typed answers become numbers, yes or no, or texts. ParseNumber is tested alone; the
// questions are tested by queuing lines with answer() before the call, which then reads as many as
// it needs. A refused line makes the question ask again, while a cancel ends it without a value.
TEST(ParseNumber, TakesADecimalNumberAndNothingElse) {
    struct Case {
        const char16_t* text;
        std::optional<double> value;
    };
    // Blanks around the number and a leading sign are accepted. A decimal comma, an exponent, a
    // unit behind the digits and a second sign are refused rather than read up to the first odd
    // character.
    const Case cases[] = {
        {u"20", 20.0},           {u" 12.5 ", 12.5},      {u"-3", -3.0},
        {u"+4.25", 4.25},        {u".5", 0.5},           {u"0", 0.0},
        {u"12,5", std::nullopt}, {u"1e3", std::nullopt}, {u"abc", std::nullopt},
        {u"", std::nullopt},     {u"inf", std::nullopt}, {u"nan", std::nullopt},
        {u"5m", std::nullopt},   {u"+-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        EXPECT_EQ(ParseNumber(c.text), c.value);
    }
}

class PromptsTest : public ToolsTest {};

TEST_F(PromptsTest, ANumberQuestionAsksAgainUntilItsRuleIsKept) {
    newDrawing();
    struct Case {
        const char* name;
        const char16_t* lines;
        NumberRule rule;
        std::optional<double> value;
        const char* printed; // what the refusals printed, in order
    };
    // Each refused line adds one message: "0\n-1\n3" under kPositive is refused twice and then
    // gives 3. An empty line takes the default 20 without any message.
    const Case cases[] = {
        {"typed", u"12.5", NumberRule::kPositive, 12.5, ""},
        {"Enter gives the default", u"\n", NumberRule::kPositive, 20.0, ""},
        {"text, then a number", u"abc\n7", NumberRule::kAny, 7.0, "需要数值。"},
        {"zero is not positive", u"0\n-1\n3", NumberRule::kPositive, 3.0, "需要正数。需要正数。"},
        {"zero is not negative", u"-1\n0", NumberRule::kNotNegative, 0.0, "需要非负数。"},
        {"cancelled", u"*CANCEL*", NumberRule::kAny, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.lines);
        EXPECT_EQ(AskNumber(u"\n桩距(m) <20>:", 20.0, c.rule), c.value);
        std::string printed = narrow(takePrinted());
        std::string refusals;
        // Picks the refusals out of everything printed, since the prompts are in there too. Each
        // runs from "需要" up to and including "。", which is 3 bytes long in UTF-8, hence the + 3.
        for (std::size_t at = printed.find("需要"); at != std::string::npos;
             at = printed.find("需要", at + 1)) {
            refusals += printed.substr(at, printed.find("。", at) + 3 - at);
        }
        EXPECT_EQ(refusals, c.printed) << printed;
    }
}

TEST_F(PromptsTest, YesOrNoTakesTheKeywordsInEitherLanguageAndEnterForTheDefault) {
    newDrawing();
    struct Case {
        const char16_t* lines;
        bool fallback;
        std::optional<bool> value;
    };
    // "x" is neither answer, so the question is asked again and takes the Y after it. Each keyword
    // is paired with the opposite default, so a result cannot come from the fallback.
    const Case cases[] = {
        {u"Y", false, true},   {u"yes", false, true},  {u"N", true, false},
        {u"是", false, true},  {u"否", true, false},   {u"\n", true, true},
        {u"\n", false, false}, {u"x\nY", false, true}, {u"*CANCEL*", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.lines));
        answer(c.lines);
        EXPECT_EQ(AskYesNo(u"\n?[是(Y)/否(N)]:", c.fallback), c.value);
    }
}

TEST_F(PromptsTest, ATextKeepsItsBlanksAndLosesItsQuotes) {
    newDrawing();
    // One queue serves all four questions below, each taking one line, so their order must match
    // it.
    answer(u"\"my points.csv\"\n剖面 点.csv\n\n*CANCEL*");
    EXPECT_EQ(AskText(u"\n:"), u"my points.csv");
    EXPECT_EQ(AskText(u"\n:"), u"剖面 点.csv");
    EXPECT_EQ(AskText(u"\n:"), std::nullopt) << "an empty line";
    EXPECT_EQ(AskText(u"\n:"), std::nullopt) << "cancelled";
}

} // namespace
} // namespace toolstest
