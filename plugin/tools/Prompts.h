// The companion's questions on the command line: numbers with a default, yes or no, a file name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which numbers a question takes.
enum class NumberRule {
    kAny,         // any finite number
    kNotNegative, // 0 or more
    kPositive,    // more than 0
};

// Asks with the prompt until the answer is a number that keeps the rule ("." before the
// decimals, whatever the locale) or an empty line, which gives the default; other text prints
// "\n需要数值。" or the rule's "\n需要正数。" or "\n需要非负数。" and asks again. Nothing when the
// user cancels.
std::optional<double> AskNumber(std::u16string_view prompt, double fallback, NumberRule rule);

// "[是(Y)/否(N)]" with keywords Yes and No, Enter giving the default; nothing when cancelled.
std::optional<bool> AskYesNo(std::u16string_view prompt, bool fallback);

// A whole line (blanks kept, one pair of double quotes around it removed); nothing when cancelled
// or when the line is empty.
std::optional<std::u16string> AskText(std::u16string_view prompt);

// A number written as the whole of text (blanks around it allowed), "." as the decimal point;
// nothing for anything else, an infinity or NaN included.
std::optional<double> ParseNumber(std::u16string_view text);
