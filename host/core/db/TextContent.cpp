// Decoding of text control codes and MTEXT formatting into the characters shown.
#include "host/core/db/TextContent.h"

#include <cstddef>

namespace db {
namespace {

// Turns stored text strings into the characters shown, in a single pass from left to right. One
// routine handles the percent codes of single-line text, the other the backslash codes of MTEXT,
// which it also splits into lines. In both loops a branch leaves i on the last character it
// consumed, and the loop's own increment steps past it. Malformed codes raise no error: they are
// copied, dropped or run to the end of the string.
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Appends the code point (a BMP character or a surrogate pair).
void appendCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    // For example U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

// \U+XXXX at text[i] (text[i] == '\\'); the characters it takes, or 0 when it is not one.
std::size_t unicodeEscape(std::u16string_view text, std::size_t i, std::u16string& out) {
    // Seven characters are needed: the backslash, "U+" and four digits. Checking the length first
    // keeps the loop below in bounds, and nothing is appended until all four digits have proved
    // valid.
    if (i + 7 > text.size() || text.substr(i + 1, 2) != u"U+") {
        return 0;
    }
    char32_t value = 0;
    for (std::size_t k = i + 3; k < i + 7; ++k) {
        const int digit = hexValue(text[k]);
        if (digit < 0) {
            return 0;
        }
        value = value * 16 + static_cast<char32_t>(digit);
    }
    appendCodePoint(out, value);
    return 7;
}

} // namespace

std::u16string singleLineText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code takes three characters, so a "%%" ending the text is copied as it stands.
        if (text[i] != u'%' || i + 2 >= text.size() || text[i + 1] != u'%') {
            out += text[i];
            continue;
        }
        const char16_t code = text[i + 2];
        switch (code) {
        case u'd':
        case u'D':
            out += u'\u00B0';
            i += 2;
            continue;
        case u'p':
        case u'P':
            out += u'\u00B1';
            i += 2;
            continue;
        case u'c':
        case u'C':
            out += u'\u2300';
            i += 2;
            continue;
        case u'%':
            out += u'%';
            i += 2;
            continue;
        case u'u':
        case u'U':
        case u'o':
        case u'O':
        case u'k':
        case u'K':
            i += 2;
            continue;
        default:
            break;
        }
        if (isDigit(code)) {
            std::size_t end = i + 2;
            char32_t value = 0;
            // At most three digits are taken: "%%0651" gives character 65, "A", followed by a
            // plain "1".
            while (end < text.size() && end < i + 5 && isDigit(text[end])) {
                value = value * 10 + static_cast<char32_t>(text[end] - u'0');
                ++end;
            }
            appendCodePoint(out, value);
            i = end - 1;
            continue;
        }
        // Only the first percent sign is copied here; the second is looked at afresh on the next
        // pass, so "%%x" comes out unchanged.
        out += text[i];
    }
    return out;
}

std::vector<std::u16string> mtextLines(std::u16string_view contents) {
    // Starting with one line keeps lines.back() valid; empty contents give one empty line.
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const char16_t c = contents[i];
        if (c == u'{' || c == u'}') {
            continue;
        }
        if (c != u'\\' || i + 1 >= contents.size()) {
            lines.back() += c;
            continue;
        }
        // Must come before the switch, where "\U" would count as an unknown code and leave
        // "U+XXXX" in the text.
        if (const std::size_t taken = unicodeEscape(contents, i, lines.back()); taken > 0) {
            i += taken - 1;
            continue;
        }
        const char16_t code = contents[++i];
        switch (code) {
        case u'P':
        case u'X':
        case u'N':
            lines.emplace_back();
            break;
        case u'~':
            lines.back() += u'\u00A0';
            break;
        case u'\\':
        case u'{':
        case u'}':
            lines.back() += code;
            break;
        case u'L':
        case u'l':
        case u'O':
        case u'o':
        case u'K':
        case u'k':
            break;
        case u'A':
        case u'C':
        case u'c':
        case u'F':
        case u'f':
        case u'H':
        case u'Q':
        case u'T':
        case u'W':
        case u'p': {
            const std::size_t end = contents.find(u';', i);
            // Skips the value together with its semicolon, so "\H2.5;abc" shows "abc". Without a
            // semicolon the rest of the contents is dropped.
            i = end == std::u16string_view::npos ? contents.size() : end;
            break;
        }
        case u'S': {
            const std::size_t end = contents.find(u';', i);
            const std::size_t stop = end == std::u16string_view::npos ? contents.size() : end;
            for (std::size_t k = i + 1; k < stop; ++k) {
                const char16_t s = contents[k];
                // "\S1^2;" becomes "1/2"; a slash already there passes through as itself.
                lines.back() += (s == u'^' || s == u'#') ? u'/' : s;
            }
            i = stop;
            break;
        }
        default:
            lines.back() += code;
            break;
        }
    }
    return lines;
}

} // namespace db
