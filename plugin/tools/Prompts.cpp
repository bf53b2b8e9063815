// The companion's questions, asked through the host's prompts.
#include "plugin/tools/Prompts.h"

#include "host/api/ed.h"
#include "platform/codepage/Unicode.h"

#include <charconv>
#include <cmath>

namespace {

// Turns command line answers into checked values. Text is trimmed, parsed by ParseNumber and held
// against a NumberRule; AskNumber repeats its question until an answer passes, is blank or is
// cancelled. An empty optional from the Ask functions means there is no answer to go on with, and
// the caller should stop.
bool keeps(double value, NumberRule rule) {
    switch (rule) {
    case NumberRule::kAny:
        return true;
    case NumberRule::kNotNegative:
        return value >= 0.0;
    case NumberRule::kPositive:
        return value > 0.0;
    }
    return false;
}

std::u16string_view refusal(NumberRule rule) {
    switch (rule) {
    case NumberRule::kPositive:
        return u"\n需要正数。";
    case NumberRule::kNotNegative:
        return u"\n需要非负数。";
    case NumberRule::kAny:
        break;
    }
    return u"\n需要数值。";
}

bool blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

// The whole trimmed text must be a plain decimal: "+2.5" gives 2.5, while "1e3", "2.5m" and an
// empty text give nothing.
std::optional<double> ParseNumber(std::u16string_view text) {
    const std::string number = platform::utf16ToUtf8(trimmed(text)).text;
    const char* first = number.data();
    const char* last = first + number.size();
    if (first != last && *first == '+') {
        ++first; // from_chars takes no plus sign
        // Without this, "+-5" would pass as -5 once the plus is skipped.
        if (first != last && *first == '-') {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    if (first == last || error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> AskNumber(std::u16string_view prompt, double fallback, NumberRule rule) {
    for (;;) {
        std::u16string answer;
        if (acedGetString(0, prompt, answer) != RTNORM) {
            return std::nullopt;
        }
        if (trimmed(answer).empty()) {
            // The fallback is not held against the rule, so the caller must pass one that keeps
            // it.
            return fallback;
        }
        const std::optional<double> value = ParseNumber(answer);
        if (value && keeps(*value, rule)) {
            return value;
        }
        // A number that breaks the rule gets that rule's message, and text that is no number gets
        // the general one: under kPositive, "-5" and "abc" are answered differently.
        acutPrintf(u"%s", value ? refusal(rule) : refusal(NumberRule::kAny));
    }
}

std::optional<bool> AskYesNo(std::u16string_view prompt, bool fallback) {
    // Applies only to the next input call, so it must stay directly before acedGetKword.
    acedInitGet(0, u"Yes No 是 否");
    std::u16string keyword;
    const int result = acedGetKword(prompt, keyword);
    if (result == RTNONE) {
        return fallback;
    }
    if (result != RTNORM) {
        return std::nullopt;
    }
    return keyword == u"Yes" || keyword == u"是";
}

std::optional<std::u16string> AskText(std::u16string_view prompt) {
    std::u16string answer;
    // The 1 lets the answer contain spaces, as file names may.
    if (acedGetString(1, prompt, answer) != RTNORM) {
        return std::nullopt;
    }
    std::u16string_view text = trimmed(answer);
    // Strips one pair of quotes round a pasted path; the size test keeps a lone quote from
    // counting as both ends.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
        text = text.substr(1, text.size() - 2);
    }
    // A blank answer, or an empty pair of quotes, is treated like a cancel.
    if (text.empty()) {
        return std::nullopt;
    }
    return std::u16string(text);
}
