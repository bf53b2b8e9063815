// The number texts of the profile drawing and of the point list.
#include "plugin/profile/NumberText.h"

#include <charconv>
#include <string_view>

namespace {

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
