// ASCII case folding of UTF-16 text: command names, keywords and file format names compare
// without the case of their ASCII letters; other characters compare exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char16_t asciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The text with its ASCII letters in upper case.
inline std::u16string asciiUpper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        c = asciiUpper(c);
    }
    return upper;
}

// Equal but for the case of ASCII letters.
constexpr bool sameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace platform
