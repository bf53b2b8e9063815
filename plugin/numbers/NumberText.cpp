// The number texts of the profile drawing and of the point list, and typed numbers read back.
#include "plugin/numbers/NumberText.h"

#include <locale.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// White space as the "C" locale's isspace knows it.
bool isCSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// What wcstod gives for a decimal number beyond the range of a double (an infinity of its sign
// or a zero), which from_chars leaves to the caller.
double outOfRange(const std::string& number) {
    const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    if (c == locale_t{}) {
        return 0.0;
    }
    const double value = ::strtod_l(number.c_str(), nullptr, c);
    ::freelocale(c);
    return value;
}

std::u16string strippedFixed(double value, int decimals) {
    std::u16string text = FormatFixed(value, decimals);
    if (text.find(u'.') == std::u16string::npos) {
        return text; // inf, nan: no decimals to strip
    }
    while (!text.empty() && text.back() == u'0') {
        text.pop_back();
    }
    while (!text.empty() && text.back() == u'.') {
        text.pop_back();
    }
    return text;
}

} // namespace

std::u16string FormatFixed(double value, int decimals) {
    // Enough for the largest double with its decimals (309 digits, sign, point).
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::u16string(buffer, result.ptr);
}

std::u16string FormatNumber(double value) {
    return strippedFixed(value, 2);
}

std::u16string FormatElevation(double value) {
    return strippedFixed(value, 3);
}

std::u16string FormatBearing(double degrees) {
    return FormatFixed(degrees, 1) + u"%%d";
}

double LeadingNumber(std::u16string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isCSpace(text[start])) {
        ++start;
    }
    // A number is ASCII only, so the text is cut at the first code unit beyond it.
    std::string ascii;
    for (std::size_t i = start; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i) {
        ascii.push_back(static_cast<char>(text[i]));
    }
    // from_chars takes a minus sign but no plus sign.
    std::string_view digits = ascii;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return 0.0;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    if (result.ec == std::errc::result_out_of_range) {
        return outOfRange(std::string(digits.data(), result.ptr));
    }
    return value;
}
