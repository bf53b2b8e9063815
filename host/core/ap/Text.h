// Small text helpers of the ap layer: joining UTF-16 pieces, ASCII case folding, blanks, and
// the UTF-8 edge for file names and messages.
#pragma once

#include "platform/codepage/AsciiCase.h"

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

using platform::asciiUpper;
using platform::sameIgnoringAsciiCase;

// The blanks that separate the words of a typed line.
constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The text without the blanks at its ends.
constexpr std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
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
