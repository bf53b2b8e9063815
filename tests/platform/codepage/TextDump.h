// Readable forms of byte strings and UTF-16 text for test failure messages and fixtures.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform::test {

// "c6 ca" for the bytes 0xC6 0xCA.
inline std::string hexOf(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        out += out.empty() ? "" : " ";
        out += digits;
    }
    return out;
}

// "U+5256 U+9762" for the text u"剖面".
inline std::string unitsOf(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(unit));
        out += out.empty() ? "" : " ";
        out += digits;
    }
    return out;
}

// The bytes written as hex digits, pairs optionally separated by blanks: "c6ca c3".
inline std::string bytesOfHex(std::string_view hex) {
    std::string out;
    std::string digits;
    for (const char c : hex) {
        if (c == ' ') {
            continue;
        }
        digits += c;
        if (digits.size() == 2) {
            out += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return out;
}

} // namespace platform::test
