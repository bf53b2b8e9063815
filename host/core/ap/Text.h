// Small text helpers of the ap layer: joining UTF-16 pieces, ASCII case folding, and the
// UTF-8 edge for file names and messages.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ap {

// The pieces one after the other.
inline std::u16string concat(std::initializer_list<std::u16string_view> pieces) {
    std::size_t size = 0;
    for (std::u16string_view piece : pieces) {
        size += piece.size();
    }
    std::u16string text;
    text.reserve(size);
    for (std::u16string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

// The text in double quotes, for naming a file or a name in a message.
inline std::u16string quoted(std::u16string_view text) {
    return concat({u"\"", text, u"\""});
}

constexpr char16_t asciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Equal but for the case of ASCII letters (other characters compare exactly).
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

// A decimal number as UTF-16.
inline std::u16string decimal(long long value) {
    std::u16string text;
    for (char c : std::to_string(value)) {
        text += static_cast<char16_t>(c);
    }
    return text;
}

// UTF-8 <-> UTF-16 through the code pages (lone surrogates and bad bytes become U+FFFD).
std::string utf8(std::u16string_view text);
std::u16string utf16(std::string_view text);

} // namespace ap
